/*
 * Routes every dialog through one replaceable service and counts the dialogs open, so that
 * deferred work waits for them. instance() returns the installed service or a function-local
 * QtDialogService. Each Qt method holds an OpenDialog while its modal exec() runs: the constructor
 * raises a shared counter, and the destructor lowers it and, at zero, runs the callbacks that
 * whenNoDialog queued. The helpers turn the program's button sets, icons and classic filter
 * strings into Qt forms, and turn the clicked button or selected filter back into the program's
 * values.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <vector>

namespace {

// The installed service is a function-local static, so it exists before any other static can ask
// for it; nullptr means the Qt service is used.
DialogService*& installedService()
{
    static DialogService* s = nullptr;
    return s;
}

// The nesting depth of open dialogs, shared by every service and changed only by OpenDialog.
int& openCount()
{
    static int n = 0;
    return n;
}

// A callback put off by whenNoDialog; the QPointer becomes null once its context object is
// destroyed, which is how a context that is gone is detected.
struct WhenFree {
    QPointer<QObject> ctx;
    std::function<void()> fn;
};

std::vector<WhenFree>& whenFree()
{
    static std::vector<WhenFree> v;
    return v;
}

// With no parent given, the active window owns the dialog, and that is null when no window of the
// application is active.
QWidget* ownerOr(QWidget* parent)
{
    return parent ? parent : QApplication::activeWindow();
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? DialogService::programTitle() : title;
}

struct ButtonDef {
    QMessageBox::StandardButton qt;
    MsgResult result;
};

// The buttons of a set in the order shown; the first is the default.
std::vector<ButtonDef> buttonsOf(MsgButtons buttons)
{
    using B = QMessageBox;
    // Every enumerator has a case, so the fallback below is reached only by a value outside the
    // enum.
    switch (buttons) {
    case MsgButtons::OK: return {{B::Ok, MsgResult::Ok}};
    case MsgButtons::OKCancel: return {{B::Ok, MsgResult::Ok}, {B::Cancel, MsgResult::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgResult::Abort}, {B::Retry, MsgResult::Retry}, {B::Ignore, MsgResult::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgResult::Yes}, {B::No, MsgResult::No}, {B::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo: return {{B::Yes, MsgResult::Yes}, {B::No, MsgResult::No}};
    case MsgButtons::RetryCancel: return {{B::Retry, MsgResult::Retry}, {B::Cancel, MsgResult::Cancel}};
    }
    return {{B::Ok, MsgResult::Ok}};
}

// The answer of a box closed without a button (Esc or the window's close).
MsgResult escapeOf(MsgButtons buttons)
{
    // Esc answers Cancel where the set has it; otherwise it answers Abort, No, or the single Ok.
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::Ok;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MsgResult firstButton(MsgButtons buttons)
{
    // Every set built by buttonsOf has at least one button, so front() never meets an empty
    // vector.
    return buttonsOf(buttons).front().result;
}

DialogService& DialogService::instance()
{
    // The Qt service is built on the first call and stays, so install(nullptr) returns to the same
    // object without making a new one.
    static QtDialogService qt;
    DialogService* s = installedService();
    return s ? *s : qt;
}

void DialogService::install(DialogService* service)
{
    installedService() = service;
}

DialogService* DialogService::installed()
{
    return installedService();
}

int DialogService::openDialogs()
{
    return openCount();
}

void DialogService::whenNoDialog(QObject* ctx, std::function<void()> fn)
{
    // With nothing open the callback runs synchronously inside the caller, and ctx is not checked.
    if (openCount() == 0) {
        fn();
        return;
    }
    whenFree().push_back({QPointer<QObject>(ctx), std::move(fn)});
}

DialogService::OpenDialog::OpenDialog()
{
    ++openCount();
}

DialogService::OpenDialog::~OpenDialog()
{
    // Only the outermost dialog's closing runs the queue; a nested dialog that returns leaves it
    // waiting.
    if (--openCount() > 0)
        return;
    // What a call of a dialog's event loop put off: a call may open a dialog
    // of its own, and what falls due under that waits for it in turn.
    std::vector<WhenFree> due;
    // The queue is swapped out before the loop, so a callback that opens a dialog and queues more
    // work pushes into a fresh vector rather than the one being iterated, whose push_back could
    // reallocate it.
    due.swap(whenFree());
    for (WhenFree& w : due) {
        // A null QPointer skips the callback of a destroyed context; the others run in the order
        // they were queued.
        if (w.ctx)
            w.fn();
    }
}

QString DialogService::programTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("quep") : name;
}

// Example: "Text (*.txt)|*.txt|All (*.*)|*.*" splits into four parts and gives "Text (*.txt)
// (*.txt)" and "All (*.*) (*)".
QStringList DialogService::qtNameFilters(const QString& classicFilter)
{
    QStringList out;
    if (classicFilter.trimmed().isEmpty())
        return out;
    const QStringList parts = classicFilter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        QStringList patterns;
        // A trailing description with no pattern part, or a pattern part that is empty after
        // trimming, gets "*".
        if (i + 1 < parts.size()) {
            for (QString p : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
                p = p.trimmed();
                if (p.isEmpty())
                    continue;
                patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
            }
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // A pair with no description is named by its patterns: "|*.c;*.h" gives "*.c *.h (*.c
        // *.h)".
        if (desc.isEmpty())
            desc = patterns.join(u' ');
        out << desc + QLatin1String(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

MsgResult QtDialogService::msgBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                  const QString& title, QWidget* parent)
{
    // Declared before the box, so it is destroyed after it: queued callbacks run once the box is
    // gone, and after the answer is computed but before the caller receives it.
    const OpenDialog open;
    QMessageBox box(ownerOr(parent));
    // Plain text, so any markup in the text is shown literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(titleOr(title));
    box.setIcon(qtIcon(icon));
    const auto defs = buttonsOf(buttons);
    const MsgResult esc = escapeOf(buttons);
    for (const ButtonDef& d : defs) {
        QPushButton* b = box.addButton(d.qt);
        // The address comparison picks the first definition, which becomes the default button.
        if (&d == &defs.front())
            box.setDefaultButton(b);
        // For the OK set, Ok is both the default and the escape button.
        if (d.result == esc)
            box.setEscapeButton(b);
    }
    box.exec();
    // With no button clicked, standardButton gives NoButton, which matches no definition, so the
    // loop falls through to esc.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonDef& d : defs) {
        if (d.qt == pressed)
            return d.result;
    }
    return esc;
}

std::optional<QString> QtDialogService::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText, QWidget* parent)
{
    const OpenDialog open;
    QInputDialog dlg(ownerOr(parent));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(prompt);
    // The prompt label is set to plain text, as in msgBox, so markup in the prompt is not
    // interpreted.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
    dlg.setTextValue(defaultText);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<FileChoice> QtDialogService::openFile(const FileDialogSpec& pedido)
{
    return fileDialog(pedido, false);
}

std::optional<FileChoice> QtDialogService::saveFile(const FileDialogSpec& pedido)
{
    return fileDialog(pedido, true);
}

std::optional<FileChoice> QtDialogService::fileDialog(const FileDialogSpec& pedido, bool save)
{
    const OpenDialog open;
    QFileDialog dlg(ownerOr(pedido.parent));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite prompt is turned off when confirmaSubstituir is false.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !pedido.confirmaSubstituir);
    if (!pedido.title.isEmpty())
        dlg.setWindowTitle(pedido.title);

    const QStringList filters = qtNameFilters(pedido.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // filterIndex is 1-based, so filter 1 is at(0); a value out of range leaves the dialog's
        // own first selection.
        if (pedido.filterIndex >= 1 && pedido.filterIndex <= filters.size())
            dlg.selectNameFilter(filters.at(pedido.filterIndex - 1));
    }

    const QString dir = pedido.initialDir.isEmpty() ? QDir::currentPath() : pedido.initialDir;
    dlg.setDirectory(dir);
    if (!pedido.fileName.isEmpty()) {
        const QFileInfo fi(pedido.fileName);
        // A relative name is joined to the folder shown: "a.txt" with "/data" selects
        // "/data/a.txt".
        dlg.selectFile(fi.isAbsolute() ? pedido.fileName : QDir(dir).filePath(pedido.fileName));
    }

    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;

    // The requested index is kept when the selected filter matches none of the list.
    int index = pedido.filterIndex;
    const QString selected = dlg.selectedNameFilter();
    // Depending on the Qt version the selected filter comes back whole or with
    // its pattern part hidden.
    qsizetype found = filters.indexOf(selected);
    for (qsizetype i = 0; found < 0 && i < filters.size(); ++i) {
        const QString& f = filters.at(i);
        // Cutting at the last " (" turns "Text (*.txt) (*.txt)" back into "Text (*.txt)", so a
        // description that itself holds parentheses still compares whole.
        if (f.left(f.lastIndexOf(QLatin1String(" ("))) == selected)
            found = i;
    }
    if (found >= 0)
        index = int(found) + 1;
    return FileChoice{files.first(), index};
}

std::optional<PrinterChoice> QtDialogService::printerDialog(int copies, QWidget* parent)
{
    // The printer is shared with the result, so it outlives the dialog; a copy count below 1
    // becomes 1.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setCopyCount(copies > 0 ? copies : 1);
    const OpenDialog open;
    QPrintDialog dlg(printer.get(), ownerOr(parent));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // The copy count is read back after the dialog, as the user left it.
    return PrinterChoice{printer, printer->copyCount()};
}
