#include "syncthing_pair.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamWriter>

#include <csignal>
#include <sys/prctl.h>
#include <utility>

namespace {

constexpr int kPollMs = 100;
constexpr int kLogTailLines = 40;
// Syncthing 1.19 reads integers here: 1 s is the shortest watcher delay it accepts (0 turns the watcher off).
constexpr int kWatcherDelayS = 1;
// A full rescan of a test folder takes milliseconds; it catches a change the watcher missed.
constexpr int kRescanIntervalS = 5;
// The shortest reconnection interval Syncthing accepts (lower values are raised to 5).
constexpr int kReconnectionIntervalS = 5;
// The puller waits 60 s before retrying a failed pull by default; a board file rewritten while it was being
// fetched is retried after 1 s instead (doubling on each further failure).
constexpr int kPullerPauseS = 1;
// Update, release and report addresses point at a closed local port, in case anything tried them anyway.
const char* const kNowhere = "http://127.0.0.1:9/";

QString randomApiKey()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString key;
    for (int i = 0; i < 32; ++i)
        key += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return key;
}

// Entries of a shared folder that are Syncthing's own and never synced.
bool isSyncthingOwn(const QString& relativePath)
{
    const QString first = relativePath.section(QLatin1Char('/'), 0, 0);
    if (first == QLatin1String(".stfolder") || first == QLatin1String(".stversions") ||
        relativePath == QLatin1String(".stignore"))
        return true;
    const QString name = relativePath.section(QLatin1Char('/'), -1);
    return name.endsWith(QLatin1String(".tmp")) &&
           (name.startsWith(QLatin1String(".syncthing.")) || name.startsWith(QLatin1String("~syncthing~")));
}

// Relative path -> what is there: a file's bytes, "dir" for a folder, "link:" and the target for a symlink.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (isSyncthingOwn(relative))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            contents.insert(relative, "link:" + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            contents.insert(relative, "dir");
        } else {
            QFile file(path);
            contents.insert(relative, file.open(QIODevice::ReadOnly) ? "file:" + file.readAll() : "unreadable");
        }
    }
    return contents;
}

QString firstDifference(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()))
            return QStringLiteral("%1 is in A only").arg(it.key());
        if (b.value(it.key()) != it.value())
            return QStringLiteral("%1 differs between A and B").arg(it.key());
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            return QStringLiteral("%1 is in B only").arg(it.key());
    }
    return {};
}

QString tail(const QString& text, int lines)
{
    QStringList all = text.split(QLatin1Char('\n'));
    if (all.size() > lines)
        all = all.mid(all.size() - lines);
    return all.join(QLatin1Char('\n'));
}

// The private environment of every syncthing run: its own HOME, no proxy settings, and the variables that
// keep a daemon to one process (no monitor that restarts it) with no default folder and no upgrades.
QProcessEnvironment daemonEnvironment(const QString& home)
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), system.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Conflict copies are named after the local time.
    if (system.contains(QStringLiteral("TZ")))
        env.insert(QStringLiteral("TZ"), system.value(QStringLiteral("TZ")));
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    // Run the daemon itself rather than a monitor that starts it as a child: the PID we hold is the daemon's.
    env.insert(QStringLiteral("STMONITORED"), QStringLiteral("yes"));
    // Skips the start-up benchmark that picks a SHA-256 implementation (about a second).
    env.insert(QStringLiteral("STHASHING"), QStringLiteral("standard"));
    return env;
}

// The daemon dies with the test process, even when that is killed.
void dieWithParent()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

QString SyncthingPair::binary()
{
    return QStandardPaths::findExecutable(QStringLiteral("syncthing"));
}

QString SyncthingPair::folderId()
{
    return QStringLiteral("velmora-board");
}

SyncthingPair::SyncthingPair(const QString& root)
    : network_(std::make_unique<QNetworkAccessManager>())
{
    if (root.isEmpty()) {
        ownRoot_ = std::make_unique<QTemporaryDir>();
        root_ = ownRoot_->path();
    } else {
        root_ = QDir(root).absolutePath();
    }
    network_->setProxy(QNetworkProxy::NoProxy);
    a_.name = QStringLiteral("A");
    b_.name = QStringLiteral("B");
    for (Device* device : {&a_, &b_}) {
        device->home = root_ + QStringLiteral("/home-") + device->name.toLower();
        device->folder = root_ + QStringLiteral("/folder-") + device->name.toLower();
        device->apiKey = randomApiKey();
    }
}

SyncthingPair::~SyncthingPair()
{
    stopDaemons();
}

QString SyncthingPair::folderA() const
{
    return a_.folder;
}

QString SyncthingPair::folderB() const
{
    return b_.folder;
}

QString SyncthingPair::deviceIdA() const
{
    return a_.id;
}

QString SyncthingPair::deviceIdB() const
{
    return b_.id;
}

QString SyncthingPair::logA() const
{
    return logOf(a_);
}

QString SyncthingPair::logB() const
{
    return logOf(b_);
}

QString SyncthingPair::logOf(const Device& device)
{
    QFile file(device.home + QStringLiteral("/syncthing.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool SyncthingPair::fail(const QString& why)
{
    lastError_ = why + QStringLiteral("\n--- end of A's log ---\n") + tail(logA(), kLogTailLines) +
                 QStringLiteral("\n--- end of B's log ---\n") + tail(logB(), kLogTailLines);
    // A failing test's message is cut short by the test library; the logs' ends go to the output whole.
    qWarning("%s", qPrintable(lastError_));
    return false;
}

bool SyncthingPair::start(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (binary().isEmpty())
        return fail(QStringLiteral("syncthing is not on PATH"));
    if (ownRoot_ && !ownRoot_->isValid())
        return fail(QStringLiteral("cannot make a temporary folder: %1").arg(ownRoot_->errorString()));
    for (const QString& path : {root_ + QStringLiteral("/home"), a_.home, b_.home, a_.folder, b_.folder}) {
        if (!QDir().mkpath(path))
            return fail(QStringLiteral("cannot make %1").arg(path));
    }
    if (!generateKeys(a_) || !generateKeys(b_))
        return false;

    // Free ports are found by binding and releasing them; someone may take one in between, so a failed bind
    // is retried once with new ports.
    for (int attempt = 0;; ++attempt) {
        bool portTaken = false;
        if (startDaemons(int(deadline.remainingTime()), portTaken))
            break;
        stopDaemons();
        if (!portTaken || attempt == 1)
            return false;
    }
    if (!waitFor([this] { return bothConnected(true); }, int(deadline.remainingTime())))
        return fail(QStringLiteral("the devices did not connect within %1 ms").arg(timeoutMs));
    return true;
}

bool SyncthingPair::generateKeys(Device& device)
{
    const QProcessEnvironment env = daemonEnvironment(root_ + QStringLiteral("/home"));
    const QString homeArgument = QStringLiteral("--home=") + device.home;

    QProcess generate;
    generate.setProcessEnvironment(env);
    generate.setProcessChannelMode(QProcess::MergedChannels);
    generate.start(binary(), {QStringLiteral("generate"), homeArgument, QStringLiteral("--no-default-folder"),
                              QStringLiteral("--skip-port-probing")});
    if (!generate.waitForFinished(30000) || generate.exitStatus() != QProcess::NormalExit || generate.exitCode() != 0)
        return fail(QStringLiteral("syncthing generate failed for %1: %2")
                        .arg(device.name, QString::fromUtf8(generate.readAll())));

    QProcess show;
    show.setProcessEnvironment(env);
    show.start(binary(), {QStringLiteral("serve"), homeArgument, QStringLiteral("--device-id")});
    if (!show.waitForFinished(30000) || show.exitCode() != 0)
        return fail(QStringLiteral("syncthing serve --device-id failed for %1: %2")
                        .arg(device.name, QString::fromUtf8(show.readAllStandardError())));
    device.id = QString::fromLatin1(show.readAllStandardOutput()).trimmed();
    static const QRegularExpression idPattern(QStringLiteral("^[A-Z2-7]{7}(-[A-Z2-7]{7}){7}$"));
    if (!idPattern.match(device.id).hasMatch())
        return fail(QStringLiteral("unexpected device ID for %1: %2").arg(device.name, device.id));
    return true;
}

void SyncthingPair::choosePorts()
{
    // All four are held at once so that they differ.
    QTcpServer servers[4];
    quint16 ports[4] = {};
    for (int i = 0; i < 4; ++i) {
        servers[i].listen(QHostAddress::LocalHost, 0);
        ports[i] = servers[i].serverPort();
    }
    a_.guiPort = ports[0];
    a_.listenPort = ports[1];
    b_.guiPort = ports[2];
    b_.listenPort = ports[3];
}

bool SyncthingPair::writeConfig(const Device& self, const Device& peer, bool dialPeer)
{
    const QString path = self.home + QStringLiteral("/config.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    const auto text = [&xml](const char* name, const QString& value) {
        xml.writeTextElement(QLatin1String(name), value);
    };
    const auto number = [&text](const char* name, int value) { text(name, QString::number(value)); };
    const auto flag = [&text](const char* name, bool value) {
        text(name, value ? QStringLiteral("true") : QStringLiteral("false"));
    };

    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("configuration"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("36"));

    xml.writeStartElement(QStringLiteral("folder"));
    xml.writeAttribute(QStringLiteral("id"), folderId());
    xml.writeAttribute(QStringLiteral("label"), QStringLiteral("Velmora board"));
    xml.writeAttribute(QStringLiteral("path"), self.folder);
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("sendreceive"));
    xml.writeAttribute(QStringLiteral("rescanIntervalS"), QString::number(kRescanIntervalS));
    xml.writeAttribute(QStringLiteral("fsWatcherEnabled"), QStringLiteral("true"));
    xml.writeAttribute(QStringLiteral("fsWatcherDelayS"), QString::number(kWatcherDelayS));
    xml.writeAttribute(QStringLiteral("ignorePerms"), QStringLiteral("false"));
    xml.writeAttribute(QStringLiteral("autoNormalize"), QStringLiteral("true"));
    text("filesystemType", QStringLiteral("basic"));
    for (const Device* device : {&self, &peer}) {
        xml.writeStartElement(QStringLiteral("device"));
        xml.writeAttribute(QStringLiteral("id"), device->id);
        xml.writeAttribute(QStringLiteral("introducedBy"), QString());
        xml.writeEndElement();
    }
    // A nearly full disk on a shared machine must not stop the test's few bytes from syncing.
    xml.writeStartElement(QStringLiteral("minDiskFree"));
    xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("%"));
    xml.writeCharacters(QStringLiteral("0"));
    xml.writeEndElement();
    // No versioning: a deleted or replaced file is gone, as the program sees it without a trash folder.
    xml.writeEmptyElement(QStringLiteral("versioning"));
    number("pullerPauseS", kPullerPauseS);
    // Every conflict copy is kept: tests count them.
    number("maxConflicts", -1);
    text("markerName", QStringLiteral(".stfolder"));
    xml.writeEndElement(); // folder

    for (const Device* device : {&self, &peer}) {
        xml.writeStartElement(QStringLiteral("device"));
        xml.writeAttribute(QStringLiteral("id"), device->id);
        xml.writeAttribute(QStringLiteral("name"), device->name);
        // Loopback is fast; compressing only costs time.
        xml.writeAttribute(QStringLiteral("compression"), QStringLiteral("never"));
        xml.writeAttribute(QStringLiteral("introducer"), QStringLiteral("false"));
        // "dynamic" with discovery off means no address: this device never dials that one.
        const bool dial = device == &peer && dialPeer;
        text("address", dial ? QStringLiteral("tcp://127.0.0.1:%1").arg(peer.listenPort) : QStringLiteral("dynamic"));
        flag("paused", false);
        flag("autoAcceptFolders", false);
        xml.writeEndElement();
    }

    xml.writeStartElement(QStringLiteral("gui"));
    xml.writeAttribute(QStringLiteral("enabled"), QStringLiteral("true"));
    xml.writeAttribute(QStringLiteral("tls"), QStringLiteral("false"));
    text("address", QStringLiteral("127.0.0.1:%1").arg(self.guiPort));
    text("apikey", self.apiKey);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("options"));
    text("listenAddress", QStringLiteral("tcp://127.0.0.1:%1").arg(self.listenPort));
    flag("globalAnnounceEnabled", false);
    flag("localAnnounceEnabled", false);
    flag("relaysEnabled", false);
    flag("natEnabled", false);
    // 0 turns STUN off as well.
    number("stunKeepaliveStartS", 0);
    flag("announceLANAddresses", false);
    number("urAccepted", -1);
    text("urURL", QLatin1String(kNowhere));
    flag("crashReportingEnabled", false);
    text("crashReportingURL", QLatin1String(kNowhere));
    number("autoUpgradeIntervalH", 0);
    text("releasesURL", QLatin1String(kNowhere));
    flag("startBrowser", false);
    number("reconnectionIntervalS", kReconnectionIntervalS);
    // Restarting needs the monitor process, which is not there.
    flag("restartOnWakeup", false);
    // At normal priority the daemons keep pace on a machine busy with other tests.
    flag("setLowPriority", false);
    xml.writeStartElement(QStringLiteral("minHomeDiskFree"));
    xml.writeAttribute(QStringLiteral("unit"), QStringLiteral("%"));
    xml.writeCharacters(QStringLiteral("0"));
    xml.writeEndElement();
    xml.writeEndElement(); // options

    xml.writeEndElement(); // configuration
    xml.writeEndDocument();
    if (xml.hasError() || !file.flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

bool SyncthingPair::launch(Device& device)
{
    device.process = std::make_unique<QProcess>();
    QProcess& process = *device.process;
    process.setProgram(binary());
    // Log lines carry the time to the microsecond (2 + 4).
    process.setArguments({QStringLiteral("serve"), QStringLiteral("--home=") + device.home,
                          QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                          QStringLiteral("--no-upgrade"), QStringLiteral("--logflags=6")});
    process.setProcessEnvironment(daemonEnvironment(root_ + QStringLiteral("/home")));
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A file rather than a pipe: the daemon never blocks on a full pipe while the test is busy.
    process.setStandardOutputFile(device.home + QStringLiteral("/syncthing.log"), QIODevice::Append);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setChildProcessModifier(dieWithParent);
    process.start();
    if (!process.waitForStarted(10000))
        return fail(QStringLiteral("cannot start syncthing for %1: %2").arg(device.name, process.errorString()));
    return true;
}

int SyncthingPair::readiness(Device& device, bool& portTaken)
{
    static const QLatin1String inUse("address already in use");
    if (device.process->state() == QProcess::NotRunning) {
        portTaken = logOf(device).contains(inUse);
        fail(QStringLiteral("syncthing for %1 exited with code %2").arg(device.name).arg(device.process->exitCode()));
        return -1;
    }
    QJsonDocument status;
    QString error;
    if (!request(device, "GET", QStringLiteral("/rest/system/status"), &status, &error, 2000))
        return 0; // not listening yet
    if (status[QLatin1String("myID")].toString() != device.id) {
        fail(QStringLiteral("the daemon on %1's port is another device: %2")
                 .arg(device.name, status[QLatin1String("myID")].toString()));
        return -1;
    }
    const QString listenAddress = QStringLiteral("tcp://127.0.0.1:%1").arg(device.listenPort);
    const QJsonValue listener = status[QLatin1String("connectionServiceStatus")][listenAddress];
    const QString listenerError = listener[QLatin1String("error")].toString();
    if (!listenerError.isEmpty()) {
        portTaken = listenerError.contains(inUse);
        fail(QStringLiteral("%1 cannot listen on %2: %3").arg(device.name, listenAddress, listenerError));
        return -1;
    }
    return listener[QLatin1String("lanAddresses")].toArray().isEmpty() ? 0 : 1;
}

bool SyncthingPair::startDaemons(int timeoutMs, bool& portTaken)
{
    const QDeadlineTimer deadline(timeoutMs);
    choosePorts();
    if (!writeConfig(a_, b_, false) || !writeConfig(b_, a_, true))
        return false;
    // A is up before B starts, so that B's first dial finds it listening.
    for (Device* device : {&a_, &b_}) {
        if (!launch(*device))
            return false;
        int state = 0;
        waitFor([&] { return (state = readiness(*device, portTaken)) != 0; }, int(deadline.remainingTime()));
        if (state < 0)
            return false;
        if (state == 0)
            return fail(
                QStringLiteral("syncthing for %1 did not come up within %2 ms").arg(device->name).arg(timeoutMs));
    }
    return true;
}

void SyncthingPair::stopDaemons()
{
    // Both are asked first, so that they shut down side by side.
    for (Device* device : {&a_, &b_}) {
        if (device->process && device->process->state() != QProcess::NotRunning)
            device->process->terminate();
    }
    for (Device* device : {&a_, &b_}) {
        if (!device->process)
            continue;
        if (device->process->state() != QProcess::NotRunning && !device->process->waitForFinished(10000)) {
            device->process->kill();
            device->process->waitForFinished(5000);
        }
        device->process.reset();
    }
}

bool SyncthingPair::bothConnected(bool up)
{
    for (const auto& [self, peer] : {std::pair<Device*, Device*>(&a_, &b_), std::pair<Device*, Device*>(&b_, &a_)}) {
        QJsonDocument connections;
        QString error;
        if (!request(*self, "GET", QStringLiteral("/rest/system/connections"), &connections, &error))
            return false;
        if (connections[QLatin1String("connections")][peer->id][QLatin1String("connected")].toBool() != up)
            return false;
    }
    return true;
}

bool SyncthingPair::pause(bool paused, int timeoutMs)
{
    // B is the dialing side: pausing it first keeps it from redialing A in the moment before A pauses too;
    // resuming it last makes its first dial find A accepting.
    const QString verb = paused ? QStringLiteral("pause") : QStringLiteral("resume");
    Device* first = paused ? &b_ : &a_;
    for (Device* self : {first, first == &a_ ? &b_ : &a_}) {
        const Device* peer = self == &a_ ? &b_ : &a_;
        if (!post(*self, QStringLiteral("/rest/system/%1?device=%2").arg(verb, peer->id)))
            return false;
    }
    if (!waitFor([this, paused] { return bothConnected(!paused); }, timeoutMs))
        return fail(QStringLiteral("the devices are still %1 after %2 ms")
                        .arg(paused ? QStringLiteral("connected") : QStringLiteral("apart"))
                        .arg(timeoutMs));
    return true;
}

bool SyncthingPair::rescan(int timeoutMs)
{
    // The call returns when the scan is done.
    for (const Device* device : {&a_, &b_}) {
        if (!post(*device, QStringLiteral("/rest/db/scan?folder=") + folderId(), timeoutMs))
            return false;
    }
    return true;
}

QString SyncthingPair::syncDifference()
{
    for (const auto& [self, peer] : {std::pair<Device*, Device*>(&a_, &b_), std::pair<Device*, Device*>(&b_, &a_)}) {
        if (self->process->state() == QProcess::NotRunning)
            return QStringLiteral("syncthing for %1 has exited (%2, code %3)")
                .arg(self->name,
                     self->process->exitStatus() == QProcess::CrashExit ? QStringLiteral("killed by a signal")
                                                                         : QStringLiteral("by itself"))
                .arg(self->process->exitCode());
        QJsonDocument status;
        QJsonDocument completion;
        QString error;
        if (!request(*self, "GET", QStringLiteral("/rest/db/status?folder=") + folderId(), &status, &error) ||
            !request(*self, "GET", QStringLiteral("/rest/db/completion?folder=%1&device=%2").arg(folderId(), peer->id),
                     &completion, &error))
            return error;
        const QString state = status[QLatin1String("state")].toString();
        if (state != QLatin1String("idle"))
            return QStringLiteral("%1's folder is %2 %3")
                .arg(self->name, state, status[QLatin1String("error")].toString())
                .trimmed();
        const int needed = status[QLatin1String("needTotalItems")].toInt();
        if (needed != 0)
            return QStringLiteral("%1 still needs %2 items").arg(self->name).arg(needed);
        const int peerNeeds =
            completion[QLatin1String("needItems")].toInt() + completion[QLatin1String("needDeletes")].toInt();
        if (peerNeeds != 0)
            return QStringLiteral("%1 sees %2 still needing %3 items").arg(self->name, peer->name).arg(peerNeeds);
    }
    return firstDifference(folderContents(a_.folder), folderContents(b_.folder));
}

bool SyncthingPair::waitUntilInSync(int timeoutMs)
{
    // Twice in a row, so that a moment between a scan and the index exchange does not pass for in sync.
    int inARow = 0;
    QString difference;
    const bool settled = waitFor(
        [&] {
            difference = syncDifference();
            inARow = difference.isEmpty() ? inARow + 1 : 0;
            return inARow >= 2;
        },
        timeoutMs);
    if (!settled)
        return fail(QStringLiteral("not in sync after %1 ms: %2").arg(timeoutMs).arg(difference));
    return true;
}

bool SyncthingPair::request(const Device& device, const QByteArray& verb, const QString& pathAndQuery,
                            QJsonDocument* answer, QString* error, int timeoutMs)
{
    QNetworkRequest call(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(device.guiPort).arg(pathAndQuery)));
    call.setRawHeader("X-API-Key", device.apiKey.toLatin1());
    call.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    call.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(verb == "GET" ? network_->get(call)
                                                       : network_->sendCustomRequest(call, verb, QByteArray()));
    if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, timeoutMs + 1000)) {
        *error = QStringLiteral("%1 %2 on %3 got no answer").arg(QString::fromLatin1(verb), pathAndQuery, device.name);
        return false;
    }
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        *error = QStringLiteral("%1 %2 on %3 failed: %4 %5")
                     .arg(QString::fromLatin1(verb), pathAndQuery, device.name, reply->errorString(),
                          QString::fromUtf8(body).trimmed());
        return false;
    }
    if (answer) {
        QJsonParseError parseError;
        *answer = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *error = QStringLiteral("%1 on %2 answered no JSON: %3")
                         .arg(pathAndQuery, device.name, parseError.errorString());
            return false;
        }
    }
    return true;
}

bool SyncthingPair::post(const Device& device, const QString& pathAndQuery, int timeoutMs)
{
    QString error;
    if (!request(device, "POST", pathAndQuery, nullptr, &error, timeoutMs))
        return fail(error);
    return true;
}

bool SyncthingPair::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(qMin<qint64>(kPollMs, deadline.remainingTime())));
    }
}
