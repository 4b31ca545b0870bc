// Linked into every window test: each runs on the offscreen platform and in an English locale (a
// first start shows the windows in the system's language), whether ctest starts it or someone
// runs it from the build folder by itself. Set before the test's application object is made.
#include <QByteArray>
#include <QtGlobal>

namespace {

[[maybe_unused]] const bool EnvironmentSet = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    return true;
}();

}  // namespace
