// Stand-ins for the dialogs still to be built: the buttons are drawn and
// hit-tested, and pressing them does nothing else yet.
#include "editor/dialogs.h"

int ClickEditGroup() { return 0; }
void CopyDialog() {}
void DeleteReverseDialog(int) {}
void NumberInputDialog() {}
