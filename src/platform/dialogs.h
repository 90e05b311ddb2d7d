#pragma once
// The one service through which every message box, input box, file dialog and
// printer dialog of the program goes.
//
// The program uses the Qt dialogs (QtDialogService). Tests install a scripted
// service (scripteddialogs.h) that records each call and answers it, so a
// screen can be driven through its questions without a modal window.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QPrinter;
class QWidget;

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The button that a message box with these buttons has first (its default).
MsgResult firstButton(MsgButtons buttons);

// What a file dialog shows. The filter has the classic form
// "Text (*.txt)|*.txt|All (*.*)|*.*": description and pattern alternate,
// separated by '|', and a pattern may list several, separated by ';'.
struct FileDialogSpec {
    QString title;          // empty: the dialog's own title
    QString filter;
    int filterIndex = 1;    // 1-based: the filter selected first
    QString initialDir;     // empty: the current folder
    QString fileName;       // the name proposed; a full path is used as it is
    QWidget* parent = nullptr;
    // The save form asks before it replaces a file that exists; false where
    // the save form only chooses a file to be read.
    bool confirmaSubstituir = true;
};

// The file chosen, by its full path, and the filter selected (1-based).
struct FileChoice {
    QString path;
    int filterIndex = 1;
};

// The printer chosen, set up as the user left it, and the number of copies.
struct PrinterChoice {
    std::shared_ptr<QPrinter> printer;
    int copies = 1;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // The service in use: the Qt one unless another was installed.
    static DialogService& instance();
    // Installs a service (not owned); nullptr restores the Qt one.
    static void install(DialogService* service);
    // The service installed, or nullptr while the Qt one is in use.
    static DialogService* installed();

    // The title shown when a dialog is given none: the application name, or
    // "quep" when there is none.
    static QString programTitle();

    // The classic filter as Qt name filters, one "description (patterns)" per
    // pair. "*.*" becomes "*" so that it matches every file, as it does on
    // Windows. The dialogs hide the pattern part, so the user sees the
    // descriptions as written.
    static QStringList qtNameFilters(const QString& classicFilter);

    // A message box. The text is shown as plain text; an empty title shows
    // programTitle(). Returns the button pressed.
    virtual MsgResult msgBox(const QString& text, MsgButtons buttons = MsgButtons::OK,
                             MsgIcon icon = MsgIcon::None, const QString& title = QString(),
                             QWidget* parent = nullptr) = 0;

    // An input box proposing defaultText; nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                            const QString& defaultText = QString(),
                                            QWidget* parent = nullptr) = 0;

    // File open and save dialogs; nullopt when cancelled.
    virtual std::optional<FileChoice> openFile(const FileDialogSpec& pedido) = 0;
    virtual std::optional<FileChoice> saveFile(const FileDialogSpec& pedido) = 0;

    // The printer dialog proposing a number of copies; nullopt when cancelled.
    virtual std::optional<PrinterChoice> printerDialog(int copies = 1, QWidget* parent = nullptr) = 0;

    // Dialogs open now, nested ones each counted. A dialog runs its own event
    // loop, in which timers and queued calls go on: a window that such a call
    // would close or delete waits until every dialog has returned, since the
    // code that opened the dialog, and the dialog itself, may be its own.
    static int openDialogs();
    // Runs fn once no dialog is open (at once when none is), unless ctx is
    // gone by then. Calls queued while dialogs are open run in order, as the
    // last dialog returns and before its answer reaches the code that asked.
    static void whenNoDialog(QObject* ctx, std::function<void()> fn);

protected:
    // Held by an implementation while one of its dialogs is open.
    class OpenDialog {
    public:
        OpenDialog();
        ~OpenDialog();
        OpenDialog(const OpenDialog&) = delete;
        OpenDialog& operator=(const OpenDialog&) = delete;
    };
};

// The real dialogs: QMessageBox, QInputDialog, QFileDialog, QPrintDialog.
class QtDialogService : public DialogService {
public:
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
    std::optional<FileChoice> fileDialog(const FileDialogSpec& pedido, bool save);
};
