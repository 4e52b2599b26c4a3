// Stand-ins for the file dialogs still to be built.
#include "bank/file_dialogs.h"

void LoadDialog() {}
void SaveDialog() {}
