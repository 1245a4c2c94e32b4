#pragma once
// The open-source libraries the maker's Linux programs are built with, one text each: name,
// licence, rights holders, and the licence text itself or where it is installed. These lead every
// application's acknowledgements. Constant; any thread.

#include <QStringList>

namespace ostra {

QStringList ostraBuiltInAcknowledgements();

}  // namespace ostra
