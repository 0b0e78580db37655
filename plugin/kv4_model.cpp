// The engine host of Kv4Model: start and close of the engine, the input language (codes of
// the hosts' table), and the debug switch with its timer.
#include "kv4_model.h"

#include <QDebug>
#include <cstring>

#include "builtin_languages.h"
#include "host_settings.h"
#include "ldb/lx5_ldb.h"
#include "lx5_ldb_data.h"
#include "userdata/lx5_userdata.h"

namespace {

const u8 kForceReset = 1;
const u8 kListSize = 16;
const u32 kIntegratorValue = 0;

}  // namespace

Kv4Model::Kv4Model(QObject *parent)
    : QAbstractListModel(parent),
      dlmImage(nullptr),
      shiftStateValue(NoShift),
      layoutWidth(0),
      layoutHeight(0),
      debugFlag(false) {
  std::memset(&handle, 0, sizeof handle);
  std::memset(&engineState, 0, sizeof engineState);
  std::memset(&symbols, 0, sizeof symbols);
  std::memset(&kdb, 0, sizeof kdb);
  qDebug() << "Starting initializing KV4";
  LX5STATUS status =
      LX5AWSysInit(&handle, &engineState, &symbols, kForceReset, kListSize, kIntegratorValue);
  if (status != LX5_OK) qWarning() << "Error initializing Kv4: " << status;
  loadUserDictionaries();
  status = LX5AWSetSelectionListMode(&handle, 1);
  if (status != LX5_OK) qWarning() << "Error setting Kv4 selection list mode: " << status;
  status = LX5AWSetWordCompletionPoint(&handle, 1);
  if (status != LX5_OK) qWarning() << "Error setting Kv4 word completion point: " << status;
  status = LX5AWSetSpellCorrectionSearchFilter(&handle, kHostSearchFilter);
  if (status != LX5_OK) qWarning() << "Error setting Kv4 correction search filter: " << status;
  if (kHostFastAdaptation) {
    status = LX5AWSetFastAdaptation(&handle);
    if (status != LX5_OK) qWarning() << "Error setting Kv4 fast adaptation: " << status;
  }
  // The built-in databases carry auto-substitutions ("occured" -> "occurred"); without a
  // user list of its own the engine offers them all.
  status = LX5AWASDBInit(&handle, nullptr, 0, nullptr);
  if (status != LX5_OK) {
    qWarning() << "Error switching on the database auto-substitutions: " << status;
  }
}

// The engine is not told: its records go with the object, and the learned data already sit
// in the file, whose mapping and lock go when the file member closes.
Kv4Model::~Kv4Model() { qDebug() << "Kv4 closing down"; }

QString Kv4Model::language() const { return languageCode; }

void Kv4Model::setLanguage(const QString &language) {
  if (switchLanguage(language)) emit languageChanged();
}

// A database that fails its check is not offered to the engine: the language in use stays,
// and nothing is announced.
bool Kv4Model::switchLanguage(const QString &language) {
  if (language == languageCode) return false;
  QString code = language.toLower();
  const QByteArray bytes = code.toUtf8();
  const BuiltinLanguage *entry = FindBuiltinLanguage(bytes.constData(), (size_t)bytes.size());
  if (entry == nullptr) {
    qWarning() << "Kv4: not supported language" << code;
    return false;
  }
  LX5STATUS status = LX5AWLdbValidate(&handle, entry->id, LX5AWLdbReadData);
  if (status != LX5_OK) {
    qWarning() << "Error validating language" << code << ":" << status;
    return false;
  }
  languageCode = language;
  status = LX5AWLdbInit(&handle, LX5AWLdbReadData);
  if (status != LX5_OK) qWarning() << "Error initializing ldb: " << status;
  status = LX5AWLdbSetLanguage(&handle, entry->id, 0);
  if (status != LX5_OK) qWarning() << "Error setting language: " << status;
  return true;
}

bool Kv4Model::debugEnabled() const { return debugFlag; }

void Kv4Model::setDebugEnabled(bool enabled) {
  if (enabled == debugFlag) return;
  debugFlag = enabled;
  emit debugEnabledChanged();
}

void Kv4Model::startTimer() {
  if (debugFlag) timer.start();
}

qint64 Kv4Model::elapsedMs() const { return timer.elapsed(); }
