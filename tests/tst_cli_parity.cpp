// vurizazo-cli against the window: for every real date of the 144-year circle,
// 22 September 1868 to 21 September 2012, the six numbers and five texts that
// `vurizazo-cli --batch - --json` gives equal what the window's calculate
// command shows for that date. The command line runs once over all dates and its
// JSON Lines are read back with QJsonDocument; the window starts each date from
// its starting state, takes the date through its three date fields' key-up
// handlers and runs Button1Click, and Edit5..Edit10 and Memo1..Memo5 are read.

#include <QtTest>

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <array>

#include "ui/unit10.h"

namespace {

constexpr int kDatesOfTheCircle = 52595;

// Where two texts first differ, with the code points from there on.
QString Difference(const QString& window, const QString& cli) {
    const QList<uint> a = window.toUcs4();
    const QList<uint> b = cli.toUcs4();
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const auto codePoints = [at](const QList<uint>& text) {
        QStringList shown;
        for (qsizetype i = at; i < text.size() && i < at + 6; ++i)
            shown << QStringLiteral("U+%1").arg(text[i], 4, 16, QLatin1Char('0')).toUpper();
        return shown.isEmpty() ? QStringLiteral("(end)") : shown.join(QLatin1Char(' '));
    };
    return QStringLiteral("differ at character %1: window %2, command line %3")
        .arg(at)
        .arg(codePoints(a), codePoints(b));
}

// Types nothing: puts the text in the field and runs the field's key-up handler,
// as one key release would.
void Enter(TEdit* field, void (TForm1::*keyUp)(TObject*, WORD&, TShiftState), int value) {
    field->SetText(QString::number(value));
    WORD key = 0;
    (Form1->*keyUp)(field, key, Qt::NoModifier);
}

}  // namespace

class TestCliParity : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDateOfTheCircleReadsAsInTheWindow();

private:
    QList<QDate> dates_;
    QList<QByteArray> answers_;
};

void TestCliParity::initTestCase() {
    for (QDate d(1868, 9, 22); d <= QDate(2012, 9, 21); d = d.addDays(1)) dates_ << d;
    QCOMPARE(dates_.size(), kDatesOfTheCircle);

    QByteArray input;
    for (const QDate& d : dates_) input += d.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + '\n';

    QProcess cli;
    cli.start(QStringLiteral(VURIZAZO_CLI_PATH), {QStringLiteral("--batch"), QStringLiteral("-"), QStringLiteral("--json")});
    QVERIFY2(cli.waitForStarted(), qPrintable(cli.errorString()));
    cli.write(input);
    cli.closeWriteChannel();
    QVERIFY2(cli.waitForFinished(300000), "vurizazo-cli did not finish within five minutes");
    const QByteArray errors = cli.readAllStandardError();
    QVERIFY2(errors.isEmpty(), errors.constData());
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
    answers_ = cli.readAllStandardOutput().split('\n');
    QVERIFY(!answers_.isEmpty() && answers_.back().isEmpty());   // every line ends in a newline
    answers_.removeLast();
    QCOMPARE(answers_.size(), dates_.size());
}

void TestCliParity::everyDateOfTheCircleReadsAsInTheWindow() {
    const std::array<TEdit*, 6> edits{Form1->Edit5, Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10};
    constexpr std::array<const char*, 6> numberKeys{"quarter_day", "month", "circle_year", "smzh_year", "cycle_year", "quarter"};
    const std::array<TMemo*, 5> memos{Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4, Form1->Memo5};
    constexpr std::array<const char*, 5> textKeys{"year", "hall_pair", "quarter", "hall", "quarter_day"};

    QStringList mismatches;
    qsizetype mismatchCount = 0;
    const auto mismatch = [&](const QDate& date, const QString& what) {
        if (++mismatchCount <= 20) mismatches << date.toString(Qt::ISODate) + QStringLiteral(": ") + what;
    };

    for (qsizetype i = 0; i < dates_.size(); ++i) {
        const QDate& date = dates_[i];
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(answers_[i], &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            mismatch(date, QStringLiteral("line %1 is not a JSON object: %2").arg(i + 1).arg(error.errorString()));
            continue;
        }
        const QJsonObject answer = document.object();
        if (answer.value(QStringLiteral("line")).toInt() != i + 1 ||
            answer.value(QStringLiteral("date")).toString() != date.toString(Qt::ISODate)) {
            mismatch(date, QStringLiteral("answer %1 is for line %2, date %3")
                               .arg(i + 1)
                               .arg(answer.value(QStringLiteral("line")).toInt())
                               .arg(answer.value(QStringLiteral("date")).toString()));
            continue;
        }

        Unit10::ResetState();
        Enter(Form1->Edit2, &TForm1::Edit2KeyUp, date.day());
        Enter(Form1->Edit3, &TForm1::Edit3KeyUp, date.month());
        Enter(Form1->Edit4, &TForm1::Edit4KeyUp, date.year());
        Form1->Button1Click(Form1->Button1);

        for (std::size_t n = 0; n < edits.size(); ++n) {
            const QJsonValue value = answer.value(QLatin1String(numberKeys[n]));
            const QString shown = edits[n]->Text();
            if (!value.isDouble() || QString::number(value.toInt()) != shown) {
                mismatch(date, QStringLiteral("%1: window Edit%2 shows '%3', command line gives %4")
                                   .arg(QLatin1String(numberKeys[n]))
                                   .arg(n + 5)
                                   .arg(shown, value.isDouble() ? QString::number(value.toInt()) : QStringLiteral("no number")));
            }
        }
        const QJsonObject texts = answer.value(QStringLiteral("texts")).toObject();
        for (std::size_t n = 0; n < memos.size(); ++n) {
            const QJsonValue value = texts.value(QLatin1String(textKeys[n]));
            const QString shown = memos[n]->Text();
            if (value.isNull()) {
                if (!shown.isEmpty()) mismatch(date, QStringLiteral("texts.%1 is null, Memo%2 is not empty").arg(QLatin1String(textKeys[n])).arg(n + 1));
            } else if (!value.isString()) {
                mismatch(date, QStringLiteral("texts.%1 is neither a string nor null").arg(QLatin1String(textKeys[n])));
            } else if (value.toString() != shown) {
                mismatch(date, QStringLiteral("texts.%1 and Memo%2 ").arg(QLatin1String(textKeys[n])).arg(n + 1) +
                                   Difference(shown, value.toString()));
            }
        }
    }
    if (mismatchCount > 0) {
        QFAIL(qPrintable(QStringLiteral("%1 mismatches, the first ones:\n").arg(mismatchCount) + mismatches.join(QLatin1Char('\n'))));
    }
}

int main(int argc, char* argv[]) {
    // As at start-up: empty state, the application object, the one window.
    Unit10::ResetState();
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    TestCliParity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cli_parity.moc"
