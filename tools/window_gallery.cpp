// Every window of the programs offscreen, as PNG pictures with an index page:
//   window-gallery --test TEST_FOLDER --out DIR
// TEST_FOLDER is a recorded test with images (its copy is what the analysis
// program and the control program's review work on); the control program
// runs on a new test of the simulated machine. Each screen (1366x768 and
// 1920x1080) at each scale (1.0 and 1.5) runs in a process of its own, since
// the platform reads them at start; each window's layout findings are listed
// under its pictures. The control program's main window is drawn at the size
// it opens at where the window system does not maximise it, its test made
// from the shipped template, idle, while it runs and made as small as it
// allows. It also runs on the emulated second-generation controller, as each
// kind of machine it plays, for the dialogs only those machines have (a
// window no machine opens is listed as missing), and on each simulated micro
// rig.
#include "brascot/tour/brascot_session.h"
#include "brascot/tour/brascot_tour.h"
#include "quenmark/tour/prepared_test.h"
#include "quenmark/tour/quenmark_session.h"
#include "quenmark/tour/quenmark_tour.h"
#include "quenmark/ui/child_frame.h"
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Screen
{
    int width;
    int height;
    double scale;
    QString Name() const { return QStringLiteral("%1x%2@%3").arg(width).arg(height).arg(scale, 0, 'f', 1); }
};

const Screen kScreens[] = {{1366, 768, 1.0}, {1366, 768, 1.5}, {1920, 1080, 1.0}, {1920, 1080, 1.5}};

struct Options
{
    fs::path test;
    fs::path out;
    std::optional<Screen> screen; // set in a child process
};

std::optional<Options> ReadOptions(const QStringList& arguments)
{
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& key = arguments[i];
        const QString& value = arguments[i + 1];
        if (key == QLatin1String("--test"))
            options.test = value.toStdString();
        else if (key == QLatin1String("--out"))
            options.out = value.toStdString();
        else if (key == QLatin1String("--screen")) {
            for (const Screen& screen : kScreens)
                if (screen.Name() == value)
                    options.screen = screen;
            if (!options.screen)
                return std::nullopt;
        } else
            return std::nullopt;
    }
    if (options.test.empty() || options.out.empty())
        return std::nullopt;
    return options;
}

// The offscreen platform's screen of that size.
QString WriteScreenConfig(const fs::path& folder, const Screen& screen)
{
    const fs::path path = folder / (screen.Name().toStdString() + ".json");
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QTextStream(&file)
        << QStringLiteral("{ \"screens\": [ { \"name\": \"gallery\", \"x\": 0, \"y\": 0, \"width\": %1, "
                          "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
               .arg(screen.width)
               .arg(screen.height);
    return QString::fromStdString(path.string());
}

// The pictures and findings of one screen: NAME.png and findings.txt ("NAME<TAB>finding" lines).
class Shots
{
public:
    explicit Shots(const fs::path& folder)
        : m_Folder(folder), m_Findings(QString::fromStdString((folder / "findings.txt").string()))
    {
        fs::create_directories(folder);
        m_Findings.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    void Take(const QString& program, const QString& name, QWidget& window,
              const window_checks::LayoutAudit& audit)
    {
        const QString stem = program + QLatin1Char('-') + name;
        window.grab().save(QString::fromStdString((m_Folder / (stem.toStdString() + ".png")).string()));
        QTextStream out(&m_Findings);
        for (const window_checks::LayoutFinding& finding : audit.Audit(window))
            out << stem << '\t' << finding.widget << ": " << finding.problem << '\n';
    }
    void Missing(const QString& program, const QString& name)
    {
        QTextStream(&m_Findings) << program << '-' << name << "\tthe window did not open\n";
    }

private:
    fs::path m_Folder;
    QFile m_Findings;
};

int ShootQuenmark(const fs::path& test, Shots& shots)
{
    if (!quenmark::PrepareTestForTour(test))
        std::fprintf(stderr, "The test %s got no second camera's images or no tracking set.\n", test.c_str());
    quenmark::QuenmarkSession session;
    if (!session.Open(test)) {
        std::fprintf(stderr, "The test %s did not open.\n", test.c_str());
        return 1;
    }
    const window_checks::LayoutAudit audit = quenmark::QuenmarkLayoutAudit();
    std::vector<window_checks::TourStop> stops = quenmark::QuenmarkTour(session.Frame());
    for (window_checks::TourStop& stop : quenmark::QuenmarkSummaryStops(session.Frame()))
        stops.push_back(std::move(stop));
    window_checks::Tour(
        stops,
        [&](const QString& name, QWidget& window) {
            shots.Take(QStringLiteral("quenmark"), name, window, audit);
        },
        [&](const QString& name) { shots.Missing(QStringLiteral("quenmark"), name); });
    return 0;
}

// The control program on the simulated machine, then its review of `recorded`;
// the windows that did not open go to `unreached`.
int ShootBrascot(const fs::path& work, const fs::path& recorded, Shots& shots, std::set<QString>& unreached)
{
    brascot::BrascotSession session(work);
    if (!session.Start()) {
        std::fprintf(stderr, "The control program did not start on the simulated machine.\n");
        return 1;
    }
    const window_checks::LayoutAudit audit = brascot::BrascotLayoutAudit();
    window_checks::Tour(
        brascot::BrascotTour(*session.Frame(), recorded),
        [&](const QString& name, QWidget& window) {
            shots.Take(QStringLiteral("brascot"), name, window, audit);
        },
        [&](const QString& name) { unreached.insert(name); });
    return 0;
}

// The control program on each kind of emulated controller, as "brascot-KIND";
// the windows one of them reaches leave `unreached`.
int ShootEmulatedBrascot(const fs::path& work, Shots& shots, std::set<QString>& unreached)
{
    int result = 0;
    const window_checks::LayoutAudit audit = brascot::BrascotLayoutAudit();
    for (const brascot::EmulatedMachineKind& kind : brascot::EmulatedMachineKinds()) {
        brascot::BrascotSession session(work / kind.name, kind);
        if (!session.Start()) {
            std::fprintf(stderr, "The control program did not start on the emulated %s.\n",
                         kind.name.c_str());
            result = 1;
            continue;
        }
        const QString program = QStringLiteral("brascot-") + QString::fromStdString(kind.name);
        window_checks::Tour(brascot::BrascotMachineTour(*session.Frame()),
                            [&](const QString& name, QWidget& window) {
                                shots.Take(program, name, window, audit);
                                unreached.erase(name);
                            });
    }
    return result;
}

// The control program on a test of each simulated micro rig, as
// "brascot-micro-RIG": the test's windows as opened, while it runs and in the
// least main window.
int ShootMicroRigs(const fs::path& work, Shots& shots)
{
    int result = 0;
    const window_checks::LayoutAudit audit = brascot::BrascotLayoutAudit();
    for (const brascot::SimulatedRig& rig : brascot::SimulatedRigs()) {
        brascot::BrascotSession session(work / rig.name, rig);
        if (!session.Start()) {
            std::fprintf(stderr, "The control program did not start on the simulated %s.\n",
                         rig.name.c_str());
            result = 1;
            continue;
        }
        const QString program = QStringLiteral("brascot-micro-") + QString::fromStdString(rig.name);
        window_checks::Tour(
            brascot::BrascotTestWindowStops(*session.Frame()),
            [&](const QString& name, QWidget& window) { shots.Take(program, name, window, audit); },
            [&](const QString& name) { shots.Missing(program, name); });
    }
    return result;
}

// One screen, in this process.
int ShootScreen(const Options& options)
{
    const fs::path work = fs::temp_directory_path() / ("window-gallery-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    // The tours change the test's analysis and review: each works on a copy.
    const fs::path analysed = work / "Analysed" / options.test.filename();
    const fs::path reviewed = work / "Reviewed" / options.test.filename();
    for (const fs::path& copy : {analysed, reviewed}) {
        fs::create_directories(copy.parent_path());
        fs::copy(options.test, copy, fs::copy_options::recursive);
    }
    Shots shots(options.out / options.screen->Name().toStdString());
    // The control program sets the program's font: it comes second.
    int result = ShootQuenmark(analysed, shots);
    std::set<QString> unreached;
    // The review's displacement and strain settings need a tracking set too.
    if (!quenmark::PrepareTestForTour(reviewed))
        std::fprintf(stderr, "The test %s got no tracking set.\n", reviewed.c_str());
    result |= ShootBrascot(work / "Live", reviewed, shots, unreached);
    result |= ShootEmulatedBrascot(work / "Emulated", shots, unreached);
    result |= ShootMicroRigs(work / "Micro", shots);
    for (const QString& name : unreached)
        shots.Missing(QStringLiteral("brascot"), name);
    fs::remove_all(work);
    return result;
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// index.html: a row per window, a column per screen.
void WriteIndex(const fs::path& out)
{
    std::set<QString> names;
    std::map<std::pair<QString, QString>, QStringList> findings; // (screen, window) -> findings
    for (const Screen& screen : kScreens) {
        const QDir folder(QString::fromStdString((out / screen.Name().toStdString()).string()));
        for (const QString& png : folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name))
            names.insert(png.chopped(4));
        QFile file(folder.filePath(QStringLiteral("findings.txt")));
        if (file.open(QIODevice::ReadOnly))
            for (const QString& line :
                 QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QString window = line.section(QLatin1Char('\t'), 0, 0);
                names.insert(window);
                findings[{screen.Name(), window}] << line.section(QLatin1Char('\t'), 1);
            }
    }
    QFile file(QString::fromStdString((out / "index.html").string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream html(&file);
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Window gallery</title>\n"
            "<style>body{font-family:sans-serif} td{vertical-align:top;border-top:1px solid #ccc;padding:4px}"
            " img{width:320px;border:1px solid #888} li{font-size:small;color:#a00}</style></head><body>\n"
            "<h1>Window gallery</h1>\n<table>\n<tr><th>window</th>";
    for (const Screen& screen : kScreens)
        html << "<th>" << screen.width << "&times;" << screen.height << " at " << screen.scale << "</th>";
    html << "</tr>\n";
    for (const QString& name : names) {
        html << "<tr><td>" << Escaped(name) << "</td>";
        for (const Screen& screen : kScreens) {
            const QString png = screen.Name() + QLatin1Char('/') + name + QStringLiteral(".png");
            html << "<td>";
            if (fs::exists(out / png.toStdString()))
                html << "<a href=\"" << png << "\"><img src=\"" << png << "\"></a>";
            const QStringList& list = findings[{screen.Name(), name}];
            if (!list.isEmpty()) {
                html << "<ul>";
                for (const QString& finding : list)
                    html << "<li>" << Escaped(finding) << "</li>";
                html << "</ul>";
            }
            html << "</td>";
        }
        html << "</tr>\n";
    }
    html << "</table></body></html>\n";
}

// Every screen, each in a child process of this program.
int ShootAll(const Options& options, const QString& program)
{
    fs::create_directories(options.out);
    int failures = 0;
    for (const Screen& screen : kScreens) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + WriteScreenConfig(options.out, screen));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(screen.scale));
        environment.remove(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"));
        environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("%s\n", qPrintable(screen.Name()));
        std::fflush(stdout);
        child.start(program, {QStringLiteral("--test"), QString::fromStdString(options.test.string()),
                              QStringLiteral("--out"), QString::fromStdString(options.out.string()),
                              QStringLiteral("--screen"), screen.Name()});
        if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            ++failures;
        fs::remove(options.out / (screen.Name().toStdString() + ".json"));
    }
    WriteIndex(options.out);
    std::printf("%s\n", (options.out / "index.html").c_str());
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<Options> options = ReadOptions(arguments);
    if (!options) {
        std::fprintf(stderr, "usage: window-gallery --test TEST_FOLDER --out DIR\n");
        return 64;
    }
    if (!options->screen) {
        QCoreApplication application(argc, argv);
        return ShootAll(*options, QCoreApplication::applicationFilePath());
    }
    QApplication application(argc, argv);
    return ShootScreen(*options);
}
