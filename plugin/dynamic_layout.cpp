// The dynamic keyboard of Kv4Model: the buttons QML hands over, the binding of the keyboard
// layer to them, the load callback that describes the one page, and the request log.
#include <QDebug>
#include <algorithm>

#include "kv4_model.h"
#include "letter_keys.h"
#include "utf16_units.h"

namespace {

const u16 kNextKeyId = 0xFFFF;
const u32 kOrdinaryKey = 0;
const u8 kFormatMajor = 3;
const u8 kFormatMinor = 0;

// The keyboard layer's notices are only logged: in particular no multitap timer is run.
LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo *, LX5WordSymbInfo *, LX5KDB_Request *request) {
  if (request->type == 0) {
    qDebug() << "KDB_Request was asked for nothing";
  } else if (request->type == LX5KDBRequestTimeout) {
    qDebug() << "KDB Request was asked for timeout";
  } else {
    qDebug() << "LX5STATUS LX5Handle_KDB_Request(LX5KDBInfo*, LX5WordSymbInfo*, LX5KDB_Request*)"
             << request->type;
  }
  return LX5_OK;
}

}  // namespace

void Kv4Model::startLayout(int width, int height) {
  buttons.clear();
  layoutWidth = width;
  layoutHeight = height;
}

void Kv4Model::addLayoutButton(int x, int y, int width, int height, const QString &text,
                               const QString &shiftText) {
  buttons.append(Button{x, y, width, height, text, shiftText});
}

// The keyboard layer starts afresh and loads page 0 at once, through the load callback.
void Kv4Model::finishLayout() {
  LX5STATUS status = LX5KDB_Init(&kdb, &symbols, kDynamicKdbNumber, 0, 0, 0, dynamicKeyboardCb,
                                 LX5Handle_KDB_Request, this);
  if (status != LX5_OK) qWarning() << "Error Initializing KDB: " << status;
  status = LX5KDB_SetRegionalMode(&kdb);
  if (status != LX5_OK) qDebug() << "Error setting regional mode" << status;
}

LX5STATUS Kv4Model::dynamicKeyboardCb(LX5KDBInfo *kdb, u32 kdbNumber, u16 page) {
  return static_cast<Kv4Model *>(kdb->hostData)->loadDynamicKeyboard(kdb, kdbNumber, page);
}

// Answers 0 whatever a load call said: the keyboard layer judges the page it got, and a
// refused key is logged and left out while the others load.
LX5STATUS Kv4Model::loadDynamicKeyboard(LX5KDBInfo *kdb, u32 kdbNumber, u16) {
  const u8 primaryId = (u8)(kdbNumber & 0xFF);
  const u8 secondaryId = (u8)((kdbNumber >> 8) & 0xFF);
  qDebug() << "Starting loading dynamic keyboard" << int(primaryId) << int(secondaryId);
  LX5STATUS status = LX5KDB_Load_SetProperties(kdb, kFormatMajor, kFormatMinor, primaryId,
                                               secondaryId, (u16)layoutWidth, (u16)layoutHeight, 1);
  if (status != LX5_OK) {
    qWarning() << "Error with Load_SetProperties " << status;
    return LX5_OK;
  }
  for (const Button &b : buttons) {
    if (!startsWithLetter(b.text)) continue;
    // Inclusive edges; summed wide, so that no button size can overflow them.
    const qint64 right = std::max<qint64>(qint64(b.x) + b.width - 1, 0);
    const qint64 bottom = std::max<qint64>(qint64(b.y) + b.height - 1, 0);
    status = LX5KDB_Load_AddKey(kdb, kNextKeyId, kOrdinaryKey, (u16)b.x, (u16)b.y, (u16)right,
                                (u16)bottom, (u32)b.text.size(), unitsOf(b.text));
    if (status != LX5_OK) {
      qWarning() << "Error adding a dynamic key" << status;
      qDebug() << "coords:" << b.x << b.y << qint64(b.x) + b.width << qint64(b.y) + b.height;
      qDebug() << "Content" << b.text;
      continue;
    }
    status = LX5KDB_Load_AttachShiftedChars(kdb, (u32)b.shiftText.size(), unitsOf(b.shiftText));
    if (status != LX5_OK) qWarning() << "Error attaching shifted text" << status;
  }
  return LX5_OK;
}
