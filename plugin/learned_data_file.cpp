// The learned-data file of Kv4Model: "kv4.dlm" in the folder "kv4" of the writable generic
// data location, created, sized, locked, mapped and attached to the engine for its life.
#include <sys/file.h>

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include "kv4_model.h"
#include "userdata/lx5_userdata.h"

namespace {

// Empty when the system names no data location: nothing is then written anywhere else.
QString userDataDirectory() {
  QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (location.isEmpty()) return QString();
  return location + QLatin1String("/kv4/");
}

}  // namespace

// The server maps the same file and its engine writes the image in place, so the file is
// used only under an exclusive lock, held as long as the file is open; without it the model
// predicts without learned data.
void Kv4Model::loadUserDictionaries() {
  QString folder = userDataDirectory();
  if (!folder.isEmpty()) QDir().mkpath(folder);
  const u32 imageSize = LX5AWDLMGetDataSize();
  if (!folder.isEmpty()) dlmFile.setFileName(folder + QLatin1String("kv4.dlm"));
  if (folder.isEmpty() || !dlmFile.open(QIODevice::ReadWrite)) {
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
