// The system clipboard, as far as the programs touch it.
#pragma once

namespace rt {

// Clears what this program put on the clipboard. The programs put nothing there,
// so whatever the user copied stays where it is.
void clear_own_clipboard();

}  // namespace rt
