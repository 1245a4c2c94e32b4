// Must not compile: the model is built on Qt Core and D-Bus, without widgets.
#include <QWidget>
