#pragma once
// A dialog service for tests: it records every call and answers from answers
// the test scripted beforehand, so a screen can be driven through its
// questions without a modal window.
//
//     ScriptedDialogScope dlg;
//     dlg->answerMsg(MsgResult::Yes);
//     ... the screen asks ...
//     EXPECT_EQ(dlg->lastMsg().text, "...");
#include "platform/dialogs.h"

#include <deque>
#include <vector>

// One call of the service, as the screen made it.
struct DialogCall {
    enum class Kind { Msg, Input, Open, Save, Printer };
    Kind kind = Kind::Msg;
    QString text;          // message text or input prompt
    QString title;         // as passed; empty means the program's title
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    QString defaultText;   // input box default, or the file name proposed
    QString filter;        // file dialogs, in the classic form
    int filterIndex = 0;
    QString initialDir;
    bool confirmOverwrite = true;   // save dialog: asks before it replaces a file
    int copies = 0;        // printer dialog
};

class ScriptedDialogService : public DialogService {
public:
    // Every call, in order.
    std::vector<DialogCall> calls;

    // Queue the answers of the next calls of each kind, first in first out.
    // A call with no answer left gets the default: the first button of a
    // message box, nullopt (cancelled) for the others.
    // With openMs the box stays open that long before it answers: the event
    // loop runs meanwhile (timers fire, polls run), as under a real modal box.
    void answerMsg(MsgResult r, int openMs = 0) { msgAnswers_.push_back({r, openMs}); }
    void answerInput(std::optional<QString> text) { inputAnswers_.push_back(std::move(text)); }
    // For the open and save dialogs alike.
    void answerFile(std::optional<FileChoice> choice) { fileAnswers_.push_back(std::move(choice)); }
    void answerFile(const QString& path, int filterIndex = 1) { answerFile(FileChoice{path, filterIndex}); }
    void answerPrinter(std::optional<PrinterChoice> choice) { printerAnswers_.push_back(std::move(choice)); }

    // A printer that prints to a PDF file, for a test that checks what is printed.
    static PrinterChoice pdfPrinter(const QString& pdfPath, int copies = 1);

    // Answers scripted but not yet used.
    int pendingAnswers() const;

    // The calls of one kind, in order.
    std::vector<DialogCall> callsOf(DialogCall::Kind kind) const;
    // The last call of a kind; an empty call (empty text, kind Msg) when none.
    DialogCall last(DialogCall::Kind kind) const;
    DialogCall lastMsg() const { return last(DialogCall::Kind::Msg); }
    // The texts of the message boxes shown, in order.
    QStringList msgTexts() const;
    int count(DialogCall::Kind kind) const { return int(callsOf(kind).size()); }

    // Forgets the calls and the answers left.
    void clear();

    MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK,
                     MsgIcon icon = MsgIcon::None, const QString& title = QString(),
                     QWidget* parent = nullptr) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                    const QString& defaultText = QString(),
                                    QWidget* parent = nullptr) override;
    std::optional<FileChoice> openFile(const FileDialogSpec& pedido) override;
    std::optional<FileChoice> saveFile(const FileDialogSpec& pedido) override;
    std::optional<PrinterChoice> printerDialog(int copies = 1, QWidget* parent = nullptr) override;

private:
    std::optional<FileChoice> file(DialogCall::Kind kind, const FileDialogSpec& pedido);

    struct MsgAnswer {
        MsgResult result;
        int openMs;
    };
    std::deque<MsgAnswer> msgAnswers_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<std::optional<FileChoice>> fileAnswers_;
    std::deque<std::optional<PrinterChoice>> printerAnswers_;
};

// Installs a scripted service for the life of a test and puts the previous
// one back after.
class ScriptedDialogScope {
public:
    ScriptedDialogScope() : previous_(DialogService::installed()) { DialogService::install(&service); }
    ~ScriptedDialogScope() { DialogService::install(previous_); }
    ScriptedDialogScope(const ScriptedDialogScope&) = delete;
    ScriptedDialogScope& operator=(const ScriptedDialogScope&) = delete;

    ScriptedDialogService* operator->() { return &service; }
    ScriptedDialogService service;

private:
    DialogService* previous_;
};
