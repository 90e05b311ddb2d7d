/*
 * Implements the scripted dialog service. Each dialog method first appends a DialogCall to calls,
 * then takes the next queued answer of its kind, or a default when that queue is empty. A message
 * answer can keep the box open for a while, yielding through the clock before it returns. The
 * query helpers only read calls.
 */
#include "platform/scripteddialogs.h"

#include "platform/clock.h"

#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace {

// Moves the front answer out and drops its slot. An empty queue gives nullopt, which the dialogs
// return as a cancel. A queued nullopt gives the same result but still uses up one answer.
template <typename T>
std::optional<T> take(std::deque<std::optional<T>>& q)
{
    std::optional<T> a;
    if (!q.empty()) {
        a.swap(q.front());
        q.pop_front();
    }
    return a;
}

}  // namespace

PrinterChoice ScriptedDialogService::pdfPrinter(const QString& pdfPath, int copies)
{
    // The printer is shared with the returned choice; copies sets the printer's copy count and is
    // also stored in the choice.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    printer->setCopyCount(copies);
    return PrinterChoice{printer, copies};
}

int ScriptedDialogService::pendingAnswers() const
{
    // Counts what is left in all four queues, message answers included.
    return int(msgAnswers_.size() + inputAnswers_.size() + fileAnswers_.size() + printerAnswers_.size());
}

std::vector<DialogCall> ScriptedDialogService::callsOf(DialogCall::Kind kind) const
{
    std::vector<DialogCall> out;
    for (const DialogCall& c : calls) {
        if (c.kind == kind)
            out.push_back(c);
    }
    return out;
}

DialogCall ScriptedDialogService::last(DialogCall::Kind kind) const
{
    // Scans from the newest call back, so the latest call of that kind is the one returned.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    return DialogCall{};
}

QStringList ScriptedDialogService::msgTexts() const
{
    QStringList out;
    for (const DialogCall& c : calls) {
        if (c.kind == DialogCall::Kind::Msg)
            out << c.text;
    }
    return out;
}

void ScriptedDialogService::clear()
{
    // Forgets the calls as well as the answers, so count, last and msgTexts start again from
    // nothing.
    calls.clear();
    msgAnswers_.clear();
    inputAnswers_.clear();
    fileAnswers_.clear();
    printerAnswers_.clear();
}

MsgResult ScriptedDialogService::msgBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                        const QString& title, QWidget* parent)
{
    const OpenDialog open;
    DialogCall c;
    c.kind = DialogCall::Kind::Msg;
    c.text = text;
    c.title = title;
    c.icon = icon;
    c.buttons = buttons;
    calls.push_back(c);
    // With nothing scripted, the box answers firstButton of the buttons it was given.
    if (msgAnswers_.empty())
        return firstButton(buttons);
    const MsgAnswer a = msgAnswers_.front();
    msgAnswers_.pop_front();
    if (a.openMs > 0) {
        // A real box is a child of its window: deleting the window under it
        // would free the box on the stack of this call and end the program.
        const QPointer<QWidget> dono(parent);
        // The condition always returns false, so the wait cannot end early on that account.
        Clock::instance().yieldWait(a.openMs, [] { return false; });
        // A QPointer becomes null when its widget is deleted: a parent that was given but is gone
        // after the wait is fatal.
        if (parent && !dono)
            qFatal("The window of the box \"%s\" was deleted while the box was open", qPrintable(text));
    }
    return a.result;
}

std::optional<QString> ScriptedDialogService::inputBox(const QString& prompt, const QString& title,
                                                       const QString& defaultText, QWidget*)
{
    const OpenDialog open;
    DialogCall c;
    c.kind = DialogCall::Kind::Input;
    c.text = prompt;
    c.title = title;
    c.defaultText = defaultText;
    calls.push_back(c);
    return take(inputAnswers_);
}

std::optional<FileChoice> ScriptedDialogService::file(DialogCall::Kind kind, const FileDialogSpec& pedido)
{
    const OpenDialog open;
    DialogCall c;
    c.kind = kind;
    c.title = pedido.title;
    c.filter = pedido.filter;
    c.filterIndex = pedido.filterIndex;
    c.initialDir = pedido.initialDir;
    // The proposed file name is recorded as defaultText, and confirmaSubstituir as
    // confirmOverwrite.
    c.defaultText = pedido.fileName;
    c.confirmOverwrite = pedido.confirmaSubstituir;
    calls.push_back(c);
    return take(fileAnswers_);
}

// Open and save share file() and the one fileAnswers_ queue, so answers are used in call order,
// whichever of the two dialogs asks.
std::optional<FileChoice> ScriptedDialogService::openFile(const FileDialogSpec& pedido)
{
    return file(DialogCall::Kind::Open, pedido);
}

std::optional<FileChoice> ScriptedDialogService::saveFile(const FileDialogSpec& pedido)
{
    return file(DialogCall::Kind::Save, pedido);
}

std::optional<PrinterChoice> ScriptedDialogService::printerDialog(int copies, QWidget*)
{
    const OpenDialog open;
    DialogCall c;
    c.kind = DialogCall::Kind::Printer;
    c.copies = copies;
    calls.push_back(c);
    return take(printerAnswers_);
}
