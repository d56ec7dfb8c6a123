// qzedit: the application object starts the editor (settings, main frame, splash with product
// set-up, Tip of the Day), the event loop runs, and the settings are written at a normal exit.
//
// qzedit FILE... opens each file as a document once the product is set up, as File > Open does
// (the desktop starts it so for a double-clicked level). When an editor of this user runs on the
// same display already, the files go to it instead and this process ends (ShellOpen.h); the
// first editor takes the requests of later ones. Arguments beginning with "-" are options ("--"
// ends them); Qt's own (-platform, -style, ...) are taken as Qt takes them.
//
// qzedit --help prints the usage and qzedit --version the version, and both end there; an option
// the editor does not know is reported on the standard error and ends it with status 2. Neither
// needs a display: the arguments are read before the window system is opened.
//
// qzedit --report-setup starts without showing anything, sets up the product as the editor would,
// prints where it found its files and game and what set-up made of them, and quits (exit status 0
// when set-up found the game, 1 otherwise). The settings are read, not written.

#include "app/AboutDlg.h"
#include "app/QzApplication.h"
#include "app/QzEditApp.h"
#include "app/ShellOpen.h"
#include "engine/SoundDevice.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>

#include <cstdio>
#include <string>

namespace {

constexpr int kBadArguments = 2;

int ReportSetup()
{
    QStringList messages;
    SetMessageBoxHook([&messages](const QString& text, QMessageBox::StandardButtons) {
        messages.push_back(text);
        return QMessageBox::Ok;
    });

    CAppOptions options;
    options.m_showSplash = false;
    options.m_showTip = false;
    options.m_showMainFrame = false;
    CQzEditApp app(options);
    if (!app.InitInstance()) {
        std::fprintf(stderr, "qzedit: the main window could not be made\n");
        return 1;
    }
    const int product = app.m_settings.m_product;
    const CGameResources& resources = app.m_product.m_resources;
    const char* caption = CProductSetup::Caption(product);
    std::printf("program folder: %s\n", app.m_programDir.c_str());
    std::printf("game folder: %s\n", app.GameFolder(product).c_str());
    std::printf("product: %d (%s)\n", product, caption ? caption : "unknown");
    std::printf("main archive: %s\n", app.m_product.m_archivePath.c_str());
    std::printf("sound archive: %s\n", app.m_product.m_soundArchivePath.c_str());
    std::printf("materials: %zu\n", resources.m_treeMaterials.m_entries.size());
    std::printf("sounds: %zu\n", resources.m_treeSounds.m_entries.size());
    std::printf("templates: %zu\n", resources.m_templates.size());
    std::printf("sound device: %s\n",
                app.Sound() != nullptr && app.Sound()->IsOpen() ? "open" : "silent");
    for (const QString& message : messages)
        std::printf("message: %s\n", message.toLocal8Bit().constData());
    const bool found = messages.isEmpty() && !resources.m_treeMaterials.m_entries.empty() &&
                       !resources.m_templates.empty();
    std::printf("set-up: %s\n", found ? "ok" : "failed");
    return found ? 0 : 1;
}

// The options of the command line. Qt's own options of the window system, the style and the
// session are known too (not shown in the usage), so that they are not taken for files or refused:
// the application object takes them out of the arguments itself.
struct CCommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption reportSetup{
        QStringLiteral("report-setup"),
        QStringLiteral("Set up the product as the editor would without showing a window, print "
                       "where the program's files and the game were found and what set-up made of "
                       "them, and quit (exit status 0 when the game was found).")};

    CCommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral("Level editor for Korvath and Varnok. Each FILE (.qze, .qzl, .qzp, "
                           ".gob, .goo) is opened as File > Open opens it; while the editor runs "
                           "already, the files are opened there."));
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(reportSetup);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file to open."),
                                     QStringLiteral("[FILE...]"));
        for (const char* name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
              "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style", "stylesheet",
              "display", "geometry", "name", "title", "visual"})
            AddQtOption(name, QStringLiteral("value"));
        for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"})
            AddQtOption(name, QString());
    }

private:
    void AddQtOption(const char* name, const QString& valueName)
    {
        QCommandLineOption option(QString::fromLatin1(name), QString(), valueName);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

// The file names of the command line as absolute paths (a running editor has a folder of its own).
QStringList AbsolutePaths(const QStringList& names)
{
    QStringList files;
    for (const QString& name : names)
        files.push_back(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
    return files;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The arguments are read before the window system is opened: the usage, the version and a
    // wrong option need no display.
    CCommandLine commandLine;
    QStringList files;
    bool reportSetup = false;
    {
        const QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("qzedit"));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
        QCommandLineParser& parser = commandLine.parser;
        if (!parser.parse(QCoreApplication::arguments())) {
            std::fprintf(stderr, "qzedit: %s\nTry \"qzedit --help\" for the options.\n",
                         parser.errorText().toLocal8Bit().constData());
            return kBadArguments;
        }
        if (parser.isSet(commandLine.help) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (parser.isSet(commandLine.version)) {
            std::printf("%s\n", kVersionText);
            return 0;
        }
        reportSetup = parser.isSet(commandLine.reportSetup);
        files = AbsolutePaths(parser.positionalArguments());
    }

    // An exception that escapes every command's own handling is shown, never the end.
    CQzApplication qt(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QzEdit"));
    QApplication::setOrganizationName(QStringLiteral("Korvath & Varnok Editor"));
    // The desktop finds the entry (and its icon) by this name; the windows carry the icon too.
    QApplication::setDesktopFileName(QStringLiteral("qzedit"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/qzedit.svg")));

    if (reportSetup)
        return ReportSetup();

    if (!files.isEmpty() && SendOpenRequest(ShellOpenServerName(), files))
        return 0;

    CAppOptions options;
    options.m_openFiles = files;
    options.m_listenForOpenRequests = true;
    CQzEditApp app(options);
    if (!app.InitInstance())
        return 0;
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
