#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rt {

void clear_own_clipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only the owner's data may go; data another application (or the user) put
    // there is not ours to wipe.
    if (clipboard->ownsClipboard()) clipboard->clear(QClipboard::Clipboard);
}

}  // namespace rt
