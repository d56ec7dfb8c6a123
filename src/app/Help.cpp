#include "app/Help.h"

#include "app/FormViews.h"
#include "app/MainFrame.h"
#include "app/QzEditApp.h"
#include "app/QzEditDoc.h"
#include "app/QzEditView.h"
#include "app/Splash.h"

#include "ui/UiServices.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace {

COpenUrlHook& UrlHook()
{
    static COpenUrlHook hook;
    return hook;
}

QString HelpFolder(const CQzEditApp& app)
{
    return QString::fromStdString((app.m_programDir / "help").string());
}

// The frame's active view when it is a view of an open document; null otherwise.
CDocView* ActiveViewOf(CQzEditApp& app)
{
    if (app.m_pMainFrame == nullptr)
        return nullptr;
    CDocView* active = app.m_pMainFrame->ActiveView();
    if (active == nullptr)
        return nullptr;
    for (CQzEditDoc* doc : app.Documents())
        for (CDocView* view : doc->Views())
            if (view == active)
                return active;
    return nullptr;
}

// The window over which a help message shows: the dialog that asked for help, else the main
// window.
QWidget* HelpMessageParent(const CQzEditApp& app)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return app.m_pMainFrame;
}

}  // namespace

CHelpWindowPos HelpWindowPlacement(const QRect& frame, const QSize& screen)
{
    if (screen.width() <= 0 || screen.height() <= 0)
        return {0, 0, 1024, 1024};
    // 64-bit products: a large window on a large screen must not overflow.
    const long long w = frame.width();
    const long long h = frame.height();
    const long long screenW = screen.width();
    const long long screenH = screen.height();
    CHelpWindowPos pos;
    pos.x = static_cast<int>((frame.left() + w / 10) * 1024 / screenW);
    pos.y = static_cast<int>((frame.top() + h / 10) * 1024 / screenH);
    pos.dx = std::max(static_cast<int>(w * 820 / screenW), 350);
    pos.dy = std::max(static_cast<int>(h * 820 / screenH), 400);
    return pos;
}

unsigned int HelpContextOfView(CDocView* view)
{
    if (view == nullptr)
        return kHelpContextIndex;
    if (dynamic_cast<CQzEditView*>(view) != nullptr)
        return kHelpContext3dView;
    if (dynamic_cast<CSectorView*>(view) != nullptr)
        return kHelpContextSector;
    if (dynamic_cast<CSurfaceView*>(view) != nullptr)
        return kHelpContextSurface;
    if (dynamic_cast<CVertexView*>(view) != nullptr)
        return kHelpContextVertex;
    if (dynamic_cast<CThingsView*>(view) != nullptr)
        return kHelpContextThings;
    if (dynamic_cast<CDistanceView*>(view) != nullptr)
        return kHelpContextDistance;
    return kHelpContextIndex;
}

unsigned int WinHelp(CQzEditApp& app, unsigned int helpData, unsigned int helpCommand)
{
    if ((helpData >> 16) == 0x0004)
        return 0;
    // The pages open in the desktop's browser, whose window we cannot place; HelpWindowPlacement
    // serves a help viewer that can be placed.
    unsigned int context = helpData;
    if (helpCommand == kHelpCommandFinder)
        context = kHelpContextIndex;
    else if (helpData == kHelpIdMainFrame || helpData == kHelpIdDocumentWindow) {
        context = HelpContextOfView(ActiveViewOf(app));
    }
    OpenHelpContext(app, context);
    return context;
}

QString HelpPageOfContext(const CQzEditApp& app, unsigned int context)
{
    const QString folder = HelpFolder(app);
    const QString page = folder + QStringLiteral("/%1.htm").arg(context, 0, 16);
    if (QFileInfo(page).isFile())
        return page;
    return folder + QStringLiteral("/index.htm");
}

QString HelpPageNotShownText(const QUrl& url)
{
    const QString page =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
    return QStringLiteral("The help page could not be shown: no web browser opened it.\n\n"
                          "The page is the file\n%1\nwhich any web browser can show.")
        .arg(page);
}

void RunUrlOpener(const QString& program, const QUrl& url, std::function<void()> failed)
{
    // The process lives until it ends; a browser it starts in the foreground keeps it running as
    // long as the page is shown.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = std::make_shared<std::function<void()>>(std::move(failed));
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || exitCode != 0) && *report)
                             (*report)();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         if (*report)
                             (*report)();
                         process->deleteLater();
                     });
    process->start(program, {url.toString(QUrl::FullyEncoded)});
}

void OpenHelpUrl(const QUrl& url, QWidget* parent)
{
    const QPointer<QWidget> owner(parent);
    const auto notShown = [url, owner] {
        QzMessageBox(HelpPageNotShownText(url), QMessageBox::Ok, owner.data());
    };
    if (UrlHook()) {
        if (!UrlHook()(url))
            notShown();
        return;
    }
    // The desktop's opener is run here, not through the platform's services, which start it and
    // never learn that it found no browser. A platform without a screen opens nothing.
    const QString platform = QGuiApplication::platformName();
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && platform != QLatin1String("offscreen") &&
        platform != QLatin1String("minimal")) {
        RunUrlOpener(opener, url, notShown);
        return;
    }
    if (!QDesktopServices::openUrl(url))
        notShown();
}

COpenUrlHook SetOpenUrlHook(COpenUrlHook hook)
{
    COpenUrlHook old = std::move(UrlHook());
    UrlHook() = std::move(hook);
    return old;
}

void OpenHelpContext(CQzEditApp& app, unsigned int context)
{
    OpenHelpUrl(QUrl::fromLocalFile(HelpPageOfContext(app, context)), HelpMessageParent(app));
}

void OpenHelpPage(CQzEditApp& app, const QString& page)
{
    OpenHelpUrl(QUrl::fromLocalFile(HelpFolder(app) + QLatin1Char('/') + page),
                HelpMessageParent(app));
}
