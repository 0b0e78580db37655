// The learned-data file of Kv4Model: "kv4.dlm" in the folder "kv4" of the writable generic
// data location, created, sized, locked, mapped and attached to the engine for its life.
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include "kv4_model.h"
#include "private_data_file.h"
#include "userdata/lx5_userdata.h"

namespace {

// The folder "kv4" is made owner-only, and the file is taken only as the server takes it:
// never through a link, in a folder that nobody else can write to. -1 when it cannot be
// had, also when the system names no data location (nothing is then written elsewhere).
int openDlmFile() {
  QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (location.isEmpty()) return -1;
  QDir().mkpath(location);
  const QByteArray folder = QFile::encodeName(location + QLatin1String("/kv4"));
  if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return -1;
  int directory = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return -1;
  int file = privateDataFolder(directory) ? openPrivateDataFile(directory, "kv4.dlm") : -1;
  close(directory);
  return file;
}

}  // namespace

// The server maps the same file and its engine writes the image in place, so the file is
// used only under an exclusive lock, held as long as the file is open; without it the model
// predicts without learned data.
void Kv4Model::loadUserDictionaries() {
  const u32 imageSize = LX5AWDLMGetDataSize();
  int descriptor = openDlmFile();
  if (descriptor < 0 || !dlmFile.open(descriptor, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
    if (descriptor >= 0) close(descriptor);
    qWarning() << "Failed to open dlm file";
    return;
  }
  if (flock(dlmFile.handle(), LOCK_EX | LOCK_NB) != 0) {
    qWarning() << "Kv4: dlm file in use by another program, running without learned data";
    dlmFile.close();
    return;
  }
  if (dlmFile.size() != imageSize) dlmFile.resize(imageSize);
  // A mapping reaching past the end of a file that could not be extended would fault on
  // first use; the engine refuses the missing image instead.
  if (dlmFile.size() == imageSize) dlmImage = dlmFile.map(0, imageSize);
  LX5STATUS status = LX5AWDLMInit(&handle, dlmImage, imageSize);
  if (status != LX5_OK) qWarning() << "Error initializing DLM file" << status;
  if (engineState.pDLMImage == nullptr) {
    // Nothing attached: the file is let go, so that its lock shuts no one else out.
    if (dlmImage != nullptr) dlmFile.unmap(dlmImage);
    dlmImage = nullptr;
    dlmFile.close();
  }
}
