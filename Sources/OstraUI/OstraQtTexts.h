#pragma once
// Qt's own texts in the interface language: its folder chooser, its standard buttons and the
// menus of text fields and selectable labels speak the window's language too. Qt ships no
// Vietnamese catalogue, so the kit carries the Vietnamese of the Qt texts a window of ours can
// show; a text it does not know stays as Qt wrote it. Main thread.

namespace ostra {

// Installs the translation into the application once (later calls do nothing); for an English
// interface nothing changes.
void ostraInstallQtTexts();

}  // namespace ostra
