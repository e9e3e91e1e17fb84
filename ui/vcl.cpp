#include "ui/vcl.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <limits>

#include "ui/sysutils.h"

TApplication* Application = nullptr;

namespace {

// Qt gives a top-level widget the role of a plain client area, which assistive
// technologies announce as a filler rather than as a window.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    auto* form = dynamic_cast<TForm*>(object);
    if (form && form->isWindow()) return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : app_(argc, argv) {
    Application = this;
    static const bool installed = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
    (void)installed;
}

TApplication::~TApplication() {
    delete mainForm_;
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

int TApplication::Run() {
    if (!mainForm_) return 0;
    mainForm_->show();
    mainForm_->activateWindow();
    return QApplication::exec();
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
}

QString ExceptionBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
    return message;
}

namespace {

// The error box. The window that was active when it opened gets the keyboard
// back as the box closes, also where no window manager hands it back (a plain X
// server, offscreen): it is activated just before the box goes, since a box
// that goes first leaves the keyboard with no window at all.
class ExceptionBox : public QMessageBox {
public:
    ExceptionBox(const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent),
          owner_(QApplication::activeWindow() ? QApplication::activeWindow() : parent) {
        setTextFormat(Qt::PlainText);   // what the user typed is shown as typed, never as markup
        setObjectName(QStringLiteral("ExceptionBox"));
    }

    void setVisible(bool visible) override {
        if (!visible && isVisible() && owner_ && owner_ != this && owner_->isVisible()) owner_->activateWindow();
        QMessageBox::setVisible(visible);
    }

private:
    QPointer<QWidget> owner_;
};

}  // namespace

void TApplication::ShowException(const std::exception& error) {
    // Our errors carry their whole message, NUL characters of a pasted text included.
    const auto* ours = dynamic_cast<const Exception*>(&error);
    const QString message = ours ? QString::fromStdString(ours->Message()) : QString::fromUtf8(error.what());
    ExceptionBox box(Title(), ExceptionBoxText(message), mainForm_);
    box.exec();
}

QString ApplicationTitleOf(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString TApplication::Title() const {
    return ApplicationTitleOf(QCoreApplication::applicationFilePath());
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt caps a line edit at 32767 characters by default; the field has no limit.
    setMaxLength(std::numeric_limits<int>::max());
}

qint64 TEdit::KeyOf(const QKeyEvent* event) {
    if (event->nativeScanCode() != 0) return -static_cast<qint64>(event->nativeScanCode());
    return event->key();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    keysPressedHere_.insert(KeyOf(event));
    QLineEdit::keyPressEvent(event);
}

void TEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    const qint64 key = KeyOf(event);
    if (!keysPressedHere_.contains(key)) return;
    if (!event->isAutoRepeat()) keysPressedHere_.remove(key);
    if (!OnKeyUp) return;
    WORD vkey = static_cast<WORD>(event->key());
    const TShiftState shift = event->modifiers();
    Application->Guard([&] { OnKeyUp(this, vkey, shift); });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    keysPressedHere_.clear();
    QLineEdit::focusOutEvent(event);
}

TMemo::TMemo(QWidget* parent, Qt::Alignment alignment) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);   // the document's default: it outlives every Clear
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
    // A text document keeps 4 pixels clear on every side by default; the panels
    // are sized for an edit control that keeps about one.
    document()->setDocumentMargin(kTextMargin);
    ApplyLineHeight();
}

void TMemo::ApplyLineHeight() {
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat pitch;
    pitch.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(pitch);
    doc->setUndoRedoEnabled(undo);
}

void TMemo::TMemoLines::Clear() {
    memo->clear();
    memo->ApplyLineHeight();
}

void TMemo::TMemoLines::SetText(const QString& text) {
    memo->setPlainText(text);
    memo->ApplyLineHeight();
}

void TMemo::SetSelText(std::string_view text) {
    SetSelText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TMemo::SetSelText(const QString& text) {
    QTextDocument* doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    // Setting the caret scrolls the panel to it; a reading longer than the
    // panel would then show its end, with its heading cut off at the top.
    QScrollBar* scroll = verticalScrollBar();
    const int shown = scroll->value();
    setTextCursor(cursor);
    scroll->setValue(shown);
    doc->setUndoRedoEnabled(undo);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) Application->Guard([this] { OnClick(this); });
    });
}
