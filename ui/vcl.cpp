#include "ui/vcl.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : app_(argc, argv) {
    Application = this;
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

void TApplication::ShowException(const std::exception& error) {
    QMessageBox box(QMessageBox::Critical, Title(), ExceptionBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok,
                    mainForm_);
    box.setTextFormat(Qt::PlainText);   // what the user typed is shown as typed, never as markup
    box.setObjectName("ExceptionBox");
    box.exec();
}

QString TApplication::Title() const {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(32767 * 32);   // Qt's default cap is 32767; the field has no limit of its own
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    keysPressedHere_.insert(event->key());
    QLineEdit::keyPressEvent(event);
}

void TEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    const int key = event->key();
    if (!keysPressedHere_.contains(key)) return;
    if (!event->isAutoRepeat()) keysPressedHere_.remove(key);
    if (!OnKeyUp) return;
    WORD vkey = static_cast<WORD>(key);
    const TShiftState shift = event->modifiers();
    Application->Guard([&] { OnKeyUp(this, vkey, shift); });
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    keysPressedHere_.clear();
    QLineEdit::focusOutEvent(event);
}

TMemo::TMemo(QWidget* parent, Qt::Alignment alignment) : QTextEdit(parent), alignment_(alignment) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment_);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDefaultTextOption(option);
}

void TMemo::TMemoLines::Clear() {
    memo->clear();
    memo->setAlignment(memo->alignment_);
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
    setTextCursor(cursor);
    doc->setUndoRedoEnabled(undo);
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) Application->Guard([this] { OnClick(this); });
    });
}
