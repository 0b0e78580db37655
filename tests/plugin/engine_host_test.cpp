// Tests of the model's engine host: start and close, the learned-data file with its sizes,
// failures and lock, and the input language.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include "model_fixture.h"
#include "test_ldb_data.h"
#include "userdata/lx5_userdata.h"

namespace {

const qint64 kImageSize = 1249856;

void WriteFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Version 3, the record marker and the image size: what the engine writes when it formats.
void ExpectFormatted(const QByteArray &image) {
  ASSERT_EQ(image.size(), kImageSize);
  EXPECT_EQ((u8)image[0], 3);
  EXPECT_EQ((u8)image[1] | ((u8)image[2] << 8), LX5InitMarker);
  u32 size = (u8)image[3] | ((u8)image[4] << 8) | ((u8)image[5] << 16) | ((u32)(u8)image[6] << 24);
  EXPECT_EQ(size, (u32)kImageSize);
}

// True when another open file description could take the exclusive lock now.
bool LockIsFree(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  bool free = flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
  if (free) flock(file.handle(), LOCK_UN);
  return free;
}

}  // namespace

TEST_F(ModelTest, StartsTheEngineAndCreatesAFormattedLearnedDataFile) {
  auto model = NewModel();
  EXPECT_EQ(Debugs().value(0), "Starting initializing KV4");
  EXPECT_EQ(Warnings(), QStringList());
  ExpectFormatted(ReadAll(DlmPath()));
  EXPECT_FALSE(LockIsFree(DlmPath())) << "the model holds the lock while the file is mapped";
  struct stat info;
  ASSERT_EQ(stat(QFile::encodeName(DlmPath()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(QFile::encodeName(dataHome.path() + "/kv4").constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  model.reset();
  EXPECT_EQ(Debugs().last(), "Kv4 closing down");
  EXPECT_TRUE(LockIsFree(DlmPath()));
}

TEST_F(ModelTest, AFileOfAnotherSizeIsCutOrExtendedAndFormatted) {
  const qint64 sizes[] = {0, 100, kImageSize - 1, kImageSize + 4096};
  for (qint64 size : sizes) {
    SCOPED_TRACE(size);
    WriteFile(DlmPath(), QByteArray(size, '\xAB'));
    auto model = NewModel();
    EXPECT_EQ(Warnings(), QStringList());
    model.reset();
    ExpectFormatted(ReadAll(DlmPath()));
  }
}

TEST_F(ModelTest, AFileOfTheRightSizeIsUsedAsItIs) {
  NewModel().reset();
  QByteArray image = ReadAll(DlmPath());
  image[int(kImageSize - 1)] = '\x5A';  // in the scanned-text hashes: no check looks at it
  WriteFile(DlmPath(), image);
  NewModel().reset();
  EXPECT_EQ(ReadAll(DlmPath()), image);
}

// As root the folder's permissions shut nobody out, so the path itself is made unusable.
TEST_F(ModelTest, AnUnusableDataFolderLogsOnlyThatAndThePluginStillWorks) {
  const char *cases[] = {"kv4 is a file", "kv4.dlm is a folder"};
  for (const char *what : cases) {
    SCOPED_TRACE(what);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    if (QString(what).startsWith("kv4 is")) {
      WriteFile(home.path() + "/kv4", "not a folder");
    } else {
      QDir().mkpath(home.path() + "/kv4/kv4.dlm");
    }
    ClearLines();
    auto model = NewModel();
    EXPECT_EQ(Warnings(), QStringList{"Failed to open dlm file"});
    QSignalSpy languageSpy(model.get(), &Kv4Model::languageChanged);
    model->setLanguage("en");
    GiveQwerty(*model);
    model->processSymbol("h");
    EXPECT_EQ(languageSpy.count(), 1);
    EXPECT_EQ(model->preedit(), "h");
    EXPECT_EQ(Warnings(), QStringList{"Failed to open dlm file"});
  }
}

// Another name of a file, or a folder others can write to, would let the image overwrite a
// file that is not the learned data, or let others swap the learned data for another file.
TEST_F(ModelTest, AFileOrFolderOthersCouldPutInPlaceIsNotUsed) {
  struct Case {
    const char *what;
    bool linked;  // the case puts a "kv4.dlm" of its own in the folder
    void (*make)(const QByteArray &elsewhere, const QByteArray &folder, const QByteArray &dlm);
  };
  const Case cases[] = {
      {"kv4.dlm is a link to another file", true,
       [](const QByteArray &elsewhere, const QByteArray &, const QByteArray &dlm) {
         ASSERT_EQ(symlink(elsewhere.constData(), dlm.constData()), 0);
       }},
      {"kv4.dlm is a second name of another file", true,
       [](const QByteArray &elsewhere, const QByteArray &, const QByteArray &dlm) {
         ASSERT_EQ(link(elsewhere.constData(), dlm.constData()), 0);
       }},
      {"kv4 is writable by everyone", false,
       [](const QByteArray &, const QByteArray &folder, const QByteArray &) {
         ASSERT_EQ(chmod(folder.constData(), 0777), 0);
       }},
      {"kv4 is writable by its group", false,
       [](const QByteArray &, const QByteArray &folder, const QByteArray &) {
         ASSERT_EQ(chmod(folder.constData(), 0770), 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const QString elsewhere = home.path() + "/elsewhere";
    WriteFile(elsewhere, "keep");
    ASSERT_TRUE(QDir().mkpath(home.path() + "/kv4"));
    c.make(QFile::encodeName(elsewhere), QFile::encodeName(home.path() + "/kv4"),
           QFile::encodeName(home.path() + "/kv4/kv4.dlm"));
    ClearLines();
    auto model = NewModel();
    EXPECT_EQ(Warnings(), QStringList{"Failed to open dlm file"});
    GiveQwerty(*model);
    model->processSymbol("h");
    EXPECT_EQ(model->preedit(), "h");
    model.reset();
    EXPECT_EQ(ReadAll(elsewhere), QByteArray("keep"));
    // Nothing made in the folder: what is there is what the case put there.
    const QStringList left =
        QDir(home.path() + "/kv4").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    EXPECT_EQ(left, c.linked ? QStringList{"kv4.dlm"} : QStringList());
  }
}

TEST_F(ModelTest, ASecondUserOfTheFileIsShutOutAndPredictsWithoutLearnedData) {
  auto first = NewModel();
  QByteArray before = ReadAll(DlmPath());
  auto second = NewModel();
  EXPECT_EQ(Warnings(),
            QStringList{"Kv4: dlm file in use by another program, running without learned data"});
  GiveQwerty(*second);
  second->processSymbol("h");
  EXPECT_EQ(second->preedit(), "h");
  second.reset();
  EXPECT_EQ(ReadAll(DlmPath()), before);
  EXPECT_FALSE(LockIsFree(DlmPath())) << "the first model keeps its lock";
  first.reset();
  ClearLines();
  auto third = NewModel();
  EXPECT_EQ(Warnings(), QStringList());
}

TEST_F(ModelTest, AnImageOfAnotherVersionIsLeftAloneAndLetGo) {
  NewModel().reset();
  QByteArray image = ReadAll(DlmPath());
  image[0] = 2;
  WriteFile(DlmPath(), image);
  ClearLines();
  auto model = NewModel();
  EXPECT_EQ(Warnings(), QStringList{"Error initializing DLM file 93"});
  EXPECT_TRUE(LockIsFree(DlmPath()));
  model.reset();
  EXPECT_EQ(ReadAll(DlmPath()), image);
}

struct LanguageCase {
  QStringList earlier;   // codes set before the one under test
  QString code;
  int announced;         // languageChanged signals of the code under test
  QString warning;       // its one warning, empty for none
  QString languageAfter;
};

TEST_F(ModelTest, SetLanguage) {
  const LanguageCase cases[] = {
      {{}, "en", 1, "", "en"},
      {{"en"}, "en", 0, "", "en"},
      {{"en"}, "EN", 1, "", "EN"},
      {{"en"}, "fr", 1, "", "fr"},
      {{"en"}, " en", 0, "Kv4: not supported language \" en\"", "en"},
      {{"en"}, "xx", 0, "Kv4: not supported language \"xx\"", "en"},
      {{}, "", 0, "", ""},
      {{"en"}, "", 0, "Kv4: not supported language \"\"", "en"},
      {{"en"}, "de", 0, "Error validating language \"de\" : 22", "en"},
  };
  for (const LanguageCase &c : cases) {
    SCOPED_TRACE(c.earlier.join(",").toStdString() + " then '" + c.code.toStdString() + "'");
    auto model = NewModel();
    for (const QString &code : c.earlier) model->setLanguage(code);
    QSignalSpy spy(model.get(), &Kv4Model::languageChanged);
    ClearLines();
    LdbRequests().clear();
    model->setLanguage(c.code);
    EXPECT_EQ(spy.count(), c.announced);
    EXPECT_EQ(Warnings(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    EXPECT_EQ(model->language(), c.languageAfter);
    if (c.announced == 0 && c.warning.startsWith("Error validating")) {
      EXPECT_EQ(LdbRequests(), std::vector<u32>{0x107}) << "a failing database is not loaded";
    }
  }
}

// "EN" after "en" loads the database again, since the member compares exactly.
TEST_F(ModelTest, ACodeInOtherCaseReloadsTheDatabase) {
  auto model = NewModel();
  model->setLanguage("en");
  LdbRequests().clear();
  model->setLanguage("EN");
  EXPECT_NE(std::count(LdbRequests().begin(), LdbRequests().end(), 0x109u), 0);
}
