/*
 * Checks, before the QApplication exists, that the Qt platform plugins named by the last -platform
 * option or by QT_QPA_PLATFORM can show windows. It validates QT_SCALE_FACTOR, then tests each
 * entry: xcb by connecting to the X server and counting its screens, Wayland by connecting to its
 * socket, and the console platforms by opening a frame buffer or DRM device. Only the usable
 * entries are written back into argv or the variable, so Qt falls back only along those.
 * catchPlatformFailure installs a handler that holds qt.qpa messages and turns a fatal message
 * into one line and status 1, naming the platform list that windowSystemUsable stored.
 * platformStarted replays the held messages, and from then on every message is passed on escaped.
 */
#include "platform/qt/window_system_check.h"

#include "text/shown.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#ifdef ORVANTA_HAVE_XCB
#include <xcb/xcb.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <glob.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

using text::shownFileName;

// A name from the environment or the command line (a platform, a scale factor) as a
// message quotes it: escaped as every message escapes, and cut.
std::string shownWord(std::string_view word) { return text::shown(word, 40); }

// The value of Qt's own option `name` (given as -name or --name), the last one winning
// as in Qt.
std::optional<std::string> qtOption(int argc, char* argv[], std::string_view name)
{
    std::optional<std::string> value;
    // `i + 1 < argc` skips an option given last with no value. For {prog, -display, :1},
    // "-display" matches at i=1, the value becomes ":1" and i moves past it.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view arg = argv[i];
        // "--display" loses one dash, so both spellings are compared as "-" followed by the name.
        if (arg.starts_with("--"))
            arg.remove_prefix(1);
        // The size test rejects longer words such as "-displayX" that merely start with the name.
        if (arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name)
            value = argv[++i];
    }
    return value;
}

bool scaleFactorUsable(std::string& why)
{
    const QByteArray text = qgetenv("QT_SCALE_FACTOR");
    // Unset or empty means Qt applies no factor, so there is nothing to reject.
    if (text.isEmpty())
        return true;
    bool ok = false;
    const double factor = text.toDouble(&ok);
    // isfinite drops NaN or infinity if the parse accepts them, and `> 0` drops zero and
    // negatives.
    if (ok && std::isfinite(factor) && factor > 0)
        return true;
    why = "QT_SCALE_FACTOR must be a number above 0, not '" + shownWord(text.toStdString()) + "'";
    return false;
}

// The factors of QT_SCREEN_SCALE_FACTORS, a list of FACTOR or SCREEN=FACTOR parted by ';'.
bool screenFactorsDiffer(const QByteArray& factors)
{
    std::optional<double> first;
    for (const QByteArray& entry : factors.split(';')) {
        // The text after the last '=' is the factor, and an entry without '=' is taken whole. For
        // "HDMI-1=2;DP-1=1", 2 then 1 is found, so they differ.
        const qsizetype equals = entry.lastIndexOf('=');
        const QByteArray factor = (equals < 0 ? entry : entry.mid(equals + 1)).trimmed();
        // Empty parts, such as the one after a trailing ';', are skipped, so "2;" counts as one
        // scale.
        if (factor.isEmpty())
            continue;
        bool ok = false;
        const double value = factor.toDouble(&ok);
        if (!ok)
            return true; // Qt would take it its own way: not one scale for sure
        if (first && *first != value)
            return true;
        first = value;
    }
    return false;
}

bool xServerUsable(const std::optional<std::string>& displayOption, std::string& why)
{
#ifdef ORVANTA_HAVE_XCB
    const char* variable = std::getenv("DISPLAY");
    // A -display option takes precedence over the DISPLAY variable.
    const std::string display = displayOption ? *displayOption : variable ? variable : "";
    if (display.empty()) {
        why = "no X display to show the game on (DISPLAY is not set)";
        return false;
    }
    int screen = 0;
    // xcb_connect writes the screen number parsed from the display string into `screen`, so ":0.3"
    // gives 3.
    xcb_connection_t* connection = xcb_connect(display.c_str(), &screen);
    const int error = xcb_connection_has_error(connection);
    const int screens = error == 0 ? xcb_setup_roots_length(xcb_get_setup(connection)) : 0;
    // xcb_connect hands back a connection object even on failure, so it is freed before the result
    // is judged.
    xcb_disconnect(connection);
    // The specific screen error is tested before the generic one. ":0.3" on a server with two
    // roots gives 3 >= 2, which means no such screen.
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN || (error == 0 && screen >= screens)) {
        why = "the X server at DISPLAY=" + shownFileName(display) + " has no such screen";
        return false;
    }
    if (error != 0) {
        why = "cannot reach the X server at DISPLAY=" + shownFileName(display);
        return false;
    }
    return true;
#else
    (void)displayOption;
    (void)why;
    return true;
#endif
}

#ifdef Q_OS_UNIX
bool waylandServerUsable(std::string& why)
{
    // Unset WAYLAND_DISPLAY means the socket name "wayland-0", as Wayland clients default to.
    std::string socketPath = qEnvironmentVariable("WAYLAND_DISPLAY", "wayland-0").toStdString();
    if (!socketPath.starts_with('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            why = "no Wayland server to show the game on (XDG_RUNTIME_DIR is not set)";
            return false;
        }
        socketPath = runtime.toStdString() + "/" + socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the strict `<` leave at least one NUL after the copied path.
    bool reachable = socketPath.size() < sizeof address.sun_path;
    if (reachable) {
        socketPath.copy(address.sun_path, socketPath.size());
        // A successful connect shows that a server is listening. The socket is closed at once
        // either way.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        reachable = fd >= 0 &&
                    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (!reachable)
        why = "cannot reach a Wayland server at " + shownFileName(socketPath);
    return reachable;
}

bool deviceOpens(const std::string& path)
{
    // Read and write access is asked for, so a device the user may only read does not count.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The frame buffer and the DRM devices that the console platforms draw on.
bool displayDeviceUsable(const std::string& name, const std::string& arguments, std::string& why)
{
    std::string frameBuffer = "/dev/fb0";
    // For "fb=/dev/fb1:size=800x600" the name runs up to the next ':'. With no ':', find gives
    // npos, the huge count is clamped by substr, and the name runs to the end.
    if (const auto at = arguments.find("fb="); at != std::string::npos)
        frameBuffer = arguments.substr(at + 3, arguments.find(':', at) - (at + 3));
    if (deviceOpens(frameBuffer))
        return true;
    // linuxfb draws only on the frame buffer, while the other console platforms may use a DRM card
    // instead. The search stops at the first card that opens.
    if (name != "linuxfb") {
        glob_t cards{};
        bool found = false;
        if (::glob("/dev/dri/card*", 0, nullptr, &cards) == 0)
            for (std::size_t i = 0; i < cards.gl_pathc && !found; ++i)
                found = deviceOpens(cards.gl_pathv[i]);
        ::globfree(&cards);
        if (found)
            return true;
    }
    why = "the Qt platform '" + name + "' finds no display device it can open (" +
          shownFileName(frameBuffer) + (name == "linuxfb" ? "" : ", /dev/dri/card*") + ")";
    return false;
}
#endif

// Whether one entry of a platform list ("name:arguments") can show the game's windows.
bool platformUsable(const std::string& entry, const std::optional<std::string>& displayOption,
                    std::string& why)
{
    // "eglfs:fb=/dev/fb1" gives the name "eglfs" and the arguments "fb=/dev/fb1". An entry without
    // ':' is all name, with empty arguments.
    const std::string name = entry.substr(0, entry.find(':'));
    const std::string arguments = name.size() < entry.size() ? entry.substr(name.size() + 1) : "";
    if (name == "xcb")
        return xServerUsable(displayOption, why);
    if (name == "offscreen" || name == "minimal") {
        why = "the Qt platform '" + name + "' shows no windows on a screen: the game needs one";
        return false;
    }
#ifdef Q_OS_UNIX
    // The prefix test also accepts variants such as "wayland-egl".
    if (name.starts_with("wayland"))
        return waylandServerUsable(why);
    if (name == "linuxfb" || name == "eglfs" || name == "minimalegl" || name == "vkkhrdisplay")
        return displayDeviceUsable(name, arguments, why);
#endif
    return true; // anything else is left to Qt, under catchPlatformFailure's net
}

// Where the platform list comes from: the last -platform option, or else the variable.
char** platformArgument(int argc, char* argv[])
{
    char** found = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            found = &argv[++i];
    }
    return found;
}

// Qt falls back along the list to the next entry that loads: hand it only the entries
// that can show the game, so it never falls back to one that shows nothing.
void offerOnly(const std::string& usable, const std::string& asked, char** argument)
{
    // An unchanged list leaves argv and the variable as they were.
    if (usable == asked)
        return;
    // The string is static so the argv element pointing into it stays valid after this call, while
    // Qt parses the arguments.
    static std::string kept;
    kept = usable;
    if (argument)
        *argument = kept.data();
    else
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(kept));
}

// --- The net ---------------------------------------------------------------------------

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};
// These are shared between the handler and platformStarted: messages held until the platform
// stands, the handler to pass messages on to, and the list that a fatal message names.
std::vector<HeldMessage> heldMessages;
QtMessageHandler previousHandler = nullptr;
std::string platformForMessages;

// Qt's own messages may quote an argument or a variable as it came (-style NAME): they
// are shown as the game's own are, keeping the line breaks and tabs that lay them out.
QString shownMessage(const QString& message)
{
    const std::string text = message.toStdString();
    std::string shown;
    std::size_t from = 0;
    // `at` also reaches text.size() so the last piece is flushed. "a\tb" becomes shown("a") + '\t'
    // + shown("b").
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\n' && text[at] != '\t')
            continue;
        shown += text::shown(std::string_view(text).substr(from, at - from));
        if (at < text.size())
            shown += text[at];
        from = at + 1;
    }
    return QString::fromStdString(shown);
}

void passOnShown(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (previousHandler)
        previousHandler(type, context, shownMessage(message));
}

void holdOrFail(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A fatal message at this stage is Qt failing to start its platform. _Exit ends with status 1
    // before Qt's abort and core dump.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "orvanta: Qt cannot start its platform '%s'\n",
                     shownWord(platformForMessages).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Platform (qt.qpa) messages wait for platformStarted, and all others go out escaped at once.
    if (context.category && std::string_view(context.category).starts_with("qt.qpa"))
        heldMessages.push_back({type, context.category, message});
    else
        passOnShown(type, context, message);
}

} // namespace

std::string oneScaleOnEveryMonitor()
{
    const QByteArray factors = qgetenv("QT_SCREEN_SCALE_FACTORS");
    // Unset factors, or factors that are all the same, are left for Qt to use.
    if (factors.isEmpty() || !screenFactorsDiffer(factors))
        return {};
    // Unsetting works only because Qt reads the variable later, when the QApplication is made.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    return "QT_SCREEN_SCALE_FACTORS ('" + shownWord(factors.toStdString()) +
           "') is left aside: on all monitors the game draws every monitor at one scale";
}

bool windowSystemUsable(int argc, char* argv[], std::string& why)
{
    // A bad scale factor fails the check before any platform is probed.
    if (!scaleFactorUsable(why))
        return false;
    char** argument = platformArgument(argc, argv);
    std::string platforms =
        argument ? *argument : qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
#ifdef Q_OS_LINUX
    // On Linux with no list, xcb is forced even under Wayland. The note tells the player that the
    // window runs through XWayland.
    if (platforms.empty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            std::fprintf(stderr, "orvanta: running on the Wayland desktop through XWayland\n");
        qputenv("QT_QPA_PLATFORM", "xcb");
        platforms = "xcb";
    }
#endif
    platformForMessages = platforms;
    // Elsewhere an empty list leaves the choice to Qt, and no probe is possible.
    if (platforms.empty())
        return true; // the system's own platform, as Qt picks it
    const std::optional<std::string> display = qtOption(argc, argv, "display");
    std::string usable;
    // "wayland;xcb" with no Wayland socket keeps "xcb". The Wayland reason is cleared further down
    // because something usable remains.
    for (const QString& entry : QString::fromStdString(platforms).split(';', Qt::SkipEmptyParts)) {
        std::string reason;
        if (platformUsable(entry.trimmed().toStdString(), display, reason))
            usable += (usable.empty() ? "" : ";") + entry.trimmed().toStdString();
        else if (why.empty())
            why = reason;
    }
    if (usable.empty()) {
        // A list of only ';' or blanks names no platform, so no reason was set.
        if (why.empty())
            why = "no Qt platform named in '" + shownWord(platforms) + "'";
        return false;
    }
    why.clear();
    // A later fatal message names only the entries Qt was actually offered.
    platformForMessages = usable;
    offerOnly(usable, platforms, argument);
    return true;
}

// The handler found here keeps receiving every message that is not held.
void catchPlatformFailure() { previousHandler = qInstallMessageHandler(holdOrFail); }

void platformStarted()
{
    // passOnShown forwards to the handler saved by catchPlatformFailure, so that call must come
    // first.
    qInstallMessageHandler(passOnShown);
    for (const HeldMessage& message : heldMessages) {
        // Only the category is rebuilt. The file, line and function of the held message are not
        // kept.
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        // The held messages go through the handler just installed, so they come out escaped like
        // the rest.
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}

} // namespace platform
