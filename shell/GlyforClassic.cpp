// Program entry: the splash window while the program starts, then the main window.
#include <QApplication>

#include "Main.h"
#include "Pictures.h"
#include "Splash.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The desktop entry installed with the program, so that desktops show its name and icon.
    QApplication::setDesktopFileName(QStringLiteral("glyfor-classic"));
    QApplication::setWindowIcon(ResourcePicture(QStringLiteral("about_logo.png")));
    TSplash splash;
    // Closing the main window ends the program, even while the splash is still up.
    splash.setAttribute(Qt::WA_QuitOnClose, false);
    splash.show();
    splash.repaint();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("GlyforClassic"));
    // The context and the document outlive every window.
    TAppContext context;
    TFontDocument document;
    TMain mainWindow(context, document);
    // The start-up runs when the window is first shown.
    mainWindow.show();
    if (mainWindow.StartupFailed()) return 1;
    return QApplication::exec();
}
