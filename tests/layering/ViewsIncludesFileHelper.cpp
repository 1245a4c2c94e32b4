// Must not compile: a view asks the model's pieces, which read files off the GUI thread; the
// model's file helpers, each call a read of the file system, are out of its reach.
#include "ZwilBrumoApp/Model/FolderFacts.h"
