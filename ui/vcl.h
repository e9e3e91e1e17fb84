#pragma once
// A small window toolkit layer on Qt Widgets: the application object with its
// application-wide error handling, and the four kinds of control the window uses
// (label, single-line edit field, reading panel, button), each with the
// operations and events the window's code relies on.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

#include "catalogues/reading_panel.h"

using TObject = QObject;
using WORD = std::uint16_t;
using TShiftState = Qt::KeyboardModifiers;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates a window; the first one created becomes the main window.
    template <class TFormClass>
    void CreateForm(TFormClass*& reference) {
        reference = new TFormClass();
        if (!mainForm_) mainForm_ = reference;
    }

    // Shows the main window and dispatches events until it is closed.
    int Run();

    // The one place an error raised in an event handler ends up.
    void HandleException(std::exception_ptr error);
    // A modal box: the message with a full stop appended when its last character
    // sorts after '.', the stop icon, one OK button, the application title.
    void ShowException(const std::exception& error);

    // The program file's name without its folder and without everything from its
    // first full stop on, every letter after the first in lower case.
    QString Title() const;

    // Runs an event handler; whatever it throws goes to HandleException instead
    // of unwinding through Qt's event loop.
    template <class Handler>
    void Guard(Handler&& handler) {
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    QWidget* MainForm() const { return mainForm_; }

private:
    QApplication app_;
    QWidget* mainForm_ = nullptr;
};

extern TApplication* Application;

// The message box text for an error message: a full stop appended unless the
// last character sorts at or before '.'.
QString ExceptionBoxText(const QString& message);

// The application title for a program file: its name without the folder and
// without everything from the first full stop on, every letter after the first
// in lower case.
QString ApplicationTitleOf(const QString& programPath);

// A window of the program. Screen readers see it as a top-level window (a
// frame) named by its title; a plain top-level widget would show as a filler.
class TForm : public QWidget {
public:
    TForm() = default;
};

class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent) : QLabel(parent) {}
};

class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    // Fires at every key release while the field has the focus, after the key has
    // had its effect on the text (auto-repeat included). A release whose key was
    // pressed elsewhere (the Enter that closed a message box, the Tab that moved
    // the focus here) does not count as a key release in this field.
    std::function<void(TObject* sender, WORD& key, TShiftState shift)> OnKeyUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Keys are told apart by their physical key where the platform reports one,
    // so a release still matches its press when a modifier changed in between.
    static qint64 KeyOf(const QKeyEvent* event);
    QSet<qint64> keysPressedHere_;
};

// A reading panel: multi-line, word-wrapping, editable, no scroll bars.
//
// Its text sits as in a classic multi-line edit control: one pixel from each
// edge, lines kLineHeight pixels apart whatever the face's own line spacing.
class TMemo : public QTextEdit, public ReadingPanel {
public:
    // The line pitch of the window's 11-pixel font in the design (a 13-pixel
    // character cell); the panels' heights are whole numbers of it.
    static constexpr int kLineHeight = 13;
    static constexpr int kTextMargin = 1;

    TMemo(QWidget* parent, Qt::Alignment alignment);

    // The panel's lines; Clear empties the panel and leaves the caret at its
    // start, SetText replaces them all.
    struct TMemoLines {
        TMemo* memo;
        void Clear();
        void SetText(const QString& text);
    } Lines{this};

    // Replaces the selection by the text at the caret, leaving the caret behind
    // it; the insertion leaves no undo record. The panel does not scroll to the
    // caret: a text longer than the panel shows from where the panel stood,
    // from its first line after Clear.
    void SetSelText(std::string_view text) override;
    void SetSelText(const QString& text);

    QString Text() const { return toPlainText(); }

private:
    // Gives every paragraph the panel's line pitch. New paragraphs inherit it
    // from the one they split, so this is needed only where the document is
    // built anew or filled from outside.
    void ApplyLineHeight();
};

class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);
    std::function<void(TObject* sender)> OnClick;
};
