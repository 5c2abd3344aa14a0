// Our vCards against an independent parser: python3-vobject reads what the export writes, and our reader reads
// what vobject writes. Skipped when Python or vobject is not installed (scripts/setup.sh installs both).
#include "widgets/contacts/contact_exchange.h"
#include "widgets/contacts/contact_import.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QDateTime kNow(QDate(2025, 3, 14), QTime(9, 30, 12));
const QString kScript = QStringLiteral(VELMORA_CONTACTS_TEST_DIR "/vobject_check.py");

// Debian's interpreter first: python3-vobject is installed for it, whatever python3 comes first on the path.
QString python()
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
            continue;
        QProcess probe;
        probe.start(candidate, {kScript, QStringLiteral("probe")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return QString();
}

QByteArray run(const QString& interpreter, const QString& mode, const QString& path)
{
    QProcess process;
    process.start(interpreter, {kScript, mode, path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("vobject_check.py %s failed: %s", qPrintable(mode), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

QStringList strings(const QJsonValue& value)
{
    QStringList result;
    for (const QJsonValue& v : value.toArray())
        result << v.toString();
    return result;
}

ContactList contacts(const char* json)
{
    ContactList list;
    for (const Record& c : Record::parse(json))
        list << c;
    return list;
}
} // namespace

class TestVcardInterop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void exportReadByVobject();
    void vobjectReadByUs();

private:
    QString python_;
    QTemporaryDir dir_;
};

void TestVcardInterop::initTestCase()
{
    python_ = python();
    if (python_.isEmpty())
        QSKIP("python3 with python3-vobject is not installed (scripts/setup.sh installs it)");
}

void TestVcardInterop::exportReadByVobject()
{
    const ContactList list = contacts(R"([
        {"name": "Ana María López", "email": "ana@example.com", "phone": "+34 600 111 222",
         "company": "ACME; S.L., Madrid", "title": "Jefa, de \"equipo\"",
         "notes": "Line one\nLine two; with \\ backslash", "tags": ["work", "a,b"], "favorite": true},
        {"name": "Ñandú Ø", "notes": "ñññññññññññññññññññññññññññññññññññññññññññ 😀😀😀😀😀😀😀😀😀😀😀😀 東京東京東京東京東京東京東京東京"},
        {"name": "Bo"}])");
    const QString path = dir_.filePath(QStringLiteral("export.vcf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contactexchange::exportVcard(list));
    file.close();

    const QJsonArray cards = QJsonDocument::fromJson(run(python_, QStringLiteral("read"), path)).array();
    QCOMPARE(cards.size(), 3);
    const QJsonObject ana = cards.at(0).toObject();
    QCOMPARE(strings(ana["version"]), QStringList{"3.0"});
    QCOMPARE(strings(ana["fn"]), QStringList{"Ana María López"});
    QCOMPARE(strings(ana["n"]), (QStringList{"López", "Ana María", "", "", ""}));
    QCOMPARE(strings(ana["email"]), QStringList{"ana@example.com"});
    QCOMPARE(strings(ana["tel"]), QStringList{"+34 600 111 222"});
    QCOMPARE(strings(ana["org"].toArray().at(0)), QStringList{"ACME; S.L., Madrid"});
    QCOMPARE(strings(ana["title"]), QStringList{"Jefa, de \"equipo\""});
    QCOMPARE(strings(ana["note"]), QStringList{"Line one\nLine two; with \\ backslash"});
    QCOMPARE(strings(ana["categories"].toArray().at(0)), (QStringList{"work", "a,b"}));
    // Long lines were folded, inside multi-byte text, and read back whole.
    QCOMPARE(strings(cards.at(1).toObject()["note"]), QStringList{contact::text(list.at(1), "notes")});
    QCOMPARE(strings(cards.at(1).toObject()["n"]), (QStringList{"Ø", "Ñandú", "", "", ""}));
    QCOMPARE(strings(cards.at(2).toObject()["n"]), (QStringList{"", "Bo", "", "", ""}));
}

void TestVcardInterop::vobjectReadByUs()
{
    const QString note = QStringLiteral("multi\nline; note, with a long text that runs well past seventy-five octets "
                                        "ñññ 😀 東京");
    QJsonObject jo{{"fn", "Smith, Jo"},
                   {"family", "Smith"},
                   {"given", "Jo"},
                   {"email", QJsonArray{QJsonObject{{"value", "jo@x.test"}, {"types", QJsonArray{"INTERNET"}}},
                                        QJsonObject{{"value", "jo.work@x.test"},
                                                    {"types", QJsonArray{"INTERNET", "WORK", "pref"}}}}},
                   {"tel", QJsonArray{QJsonObject{{"value", "+1 555 0100"}, {"types", QJsonArray{"CELL"}}}}},
                   {"org", QJsonArray{"ACME; Inc", "Sales"}},
                   {"title", "VP, Sales"},
                   {"note", note},
                   {"categories", QJsonArray{"work", "a,b"}}};
    QJsonObject chinwe{{"fn", "Chinwe Okafor"}, {"family", "Okafor"}, {"given", "Chinwe"}};
    const QString spec = dir_.filePath(QStringLiteral("people.json"));
    QFile file(spec);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonArray{jo, chinwe}).toJson());
    file.close();

    const QByteArray vcf = run(python_, QStringLiteral("write"), spec);
    QVERIFY(vcf.contains("\r\n "));
    const contactimport::Batch batch = contactimport::readVcard(vcf, kNow);
    QCOMPARE(batch.contacts.size(), 2);
    const Record& smith = batch.contacts.at(0);
    QCOMPARE(contact::text(smith, "name"), QStringLiteral("Smith, Jo"));
    QCOMPARE(contact::text(smith, "email"), QStringLiteral("jo.work@x.test"));
    QCOMPARE(contact::text(smith, "phone"), QStringLiteral("+1 555 0100"));
    QCOMPARE(contact::text(smith, "company"), QStringLiteral("ACME; Inc, Sales"));
    QCOMPARE(contact::text(smith, "title"), QStringLiteral("VP, Sales"));
    QCOMPARE(contact::text(smith, "notes"), note + QStringLiteral("\nE-mail: jo@x.test"));
    QCOMPARE(contact::tags(smith), (QStringList{"work", "a,b"}));
    QCOMPARE(contact::text(batch.contacts.at(1), "name"), QStringLiteral("Chinwe Okafor"));
}

QTEST_GUILESS_MAIN(TestVcardInterop)
#include "tst_vcard_interop.moc"
