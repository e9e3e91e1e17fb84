// "ПЕЧАТЬ" while the print service goes away under the running program. Started
// by print_service_stopped.sh, which runs a CUPS scheduler of its own with a
// default queue and hands over its process id. The first press prints; then the
// scheduler is stopped and "ПЕЧАТЬ" is pressed again: the command must come back
// (with the error box, or having printed if the service's client library says
// so), leave every field, panel and number as they were, and the program must
// go on calculating.

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include "ui/unit10.h"

namespace {

// The window's visible state and the record, to compare before and after.
struct Snapshot {
    QStringList texts;
    TReckoning record;

    static Snapshot Take() {
        Snapshot s;
        for (TEdit* e : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5, Form1->Edit6,
                         Form1->Edit7, Form1->Edit8, Form1->Edit9, Form1->Edit10}) {
            s.texts << e->text();
        }
        for (TMemo* m : {Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4, Form1->Memo5}) s.texts << m->toPlainText();
        s.record = Unit10::Reckoning;
        return s;
    }

    bool operator==(const Snapshot& o) const {
        const TReckoning& a = record;
        const TReckoning& b = o.record;
        return texts == o.texts && a.BirthDay == b.BirthDay && a.BirthMonth == b.BirthMonth &&
               a.BirthYear == b.BirthYear && a.SmzhYear == b.SmzhYear && a.CircleYear == b.CircleYear &&
               a.CycleYear == b.CycleYear && a.SlavMonth == b.SlavMonth && a.SlavDay == b.SlavDay &&
               a.Quarter == b.Quarter && a.QuarterDay == b.QuarterDay && a.Hall == b.Hall;
    }
};

// Presses "ПЕЧАТЬ" and returns the text of the error box it brought up, if any.
QStringList PressPrint() {
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("closing").toBool()) return;
        box->setProperty("closing", true);
        boxes << box->text();
        box->done(0);
    });
    closer.start(5);
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    return boxes;
}

}  // namespace

class TestPrintServiceStopped : public QObject {
    Q_OBJECT

private slots:
    void serviceStopsBetweenPrints();
};

void TestPrintServiceStopped::serviceStopsBetweenPrints() {
    const pid_t scheduler = qEnvironmentVariableIntValue("VURIZAZO_CUPSD_PID");
    if (scheduler <= 0) QSKIP("run by print_service_stopped.sh");

    Unit10::Reckoning.BirthDay = 15;
    Unit10::Reckoning.BirthMonth = 6;
    Unit10::Reckoning.BirthYear = 1980;
    Form1->Edit1->setText(QStringLiteral("Иванов И.И."));
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QVERIFY(!Form1->Memo1->toPlainText().isEmpty());

    // With the service running, the page goes out without a word and the
    // scheduler's log tells the job done.
    QCOMPARE(PressPrint(), QStringList());
    QFile log(qEnvironmentVariable("VURIZAZO_CUPSD_LOG"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            log.close();
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("[Job 1] Job completed.");
        },
        60000));

    // The service stops; the program still holds what it learnt of it.
    QCOMPARE(::kill(scheduler, SIGTERM), 0);
    QVERIFY(QTest::qWaitFor([&] { return ::kill(scheduler, 0) != 0; }, 20000));

    const Snapshot before = Snapshot::Take();
    const QStringList boxes = PressPrint();
    qInfo() << "with the service stopped:" << (boxes.isEmpty() ? QStringLiteral("no box") : boxes.join(QStringLiteral(" | ")));
    for (const QString& text : boxes) {
        QVERIFY2(!text.isEmpty() && text.endsWith(QLatin1Char('.')), qPrintable(text));
    }
    QVERIFY(Snapshot::Take() == before);

    // And the program goes on.
    Unit10::Reckoning.BirthDay = 1;
    Unit10::Reckoning.BirthMonth = 1;
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QCOMPARE(Form1->Edit6->text(), QStringLiteral("3"));
}

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    Application->Initialize();
    Unit10::ResetState();
    Application->CreateForm(Form1);
    Form1->show();
    TestPrintServiceStopped test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_service_stopped.moc"
