/*
 * Tests the dialog service. It checks how classic "description|pattern" filters become Qt name
 * filters. It checks the scripted service, which records every call and hands out queued answers
 * in order, the defaults it gives for unscripted calls, the count of open dialogs and the
 * whenNoDialog queue, and how scopes install and restore services. The Qt-backed service is
 * checked through onNextDialog, which posts a zero-delay timer that reaches the modal dialog once
 * the blocking call's event loop runs.
 */
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/scripteddialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs fn on the modal dialog that the next call opens, once its event loop runs.
template <typename Dialog>
void onNextDialog(std::function<void(Dialog*)> fn)
{
    // The timer can fire only inside the modal dialog's own event loop, because the call under
    // test blocks until the dialog closes.
    QTimer::singleShot(0, [fn] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // On a missing or wrong dialog, the test records a failure and closes any modal widget, so
        // the blocked call returns instead of hanging.
        if (!d) {
            ADD_FAILURE() << "no dialog of the expected kind is open";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        fn(d);
    });
}

}  // namespace

TEST(FileFilter, ClassicFormBecomesQtNameFilters)
{
    struct Case { const char* classic; QStringList qt; };
    // Each description keeps its text, and its patterns follow it in parentheses. *.* becomes *,
    // semicolons become spaces, and an empty description takes the pattern. A text with no pattern
    // gets (*), and an empty text gives no filters.
    const Case cases[] = {
        {"Text (*.txt)|*.txt|All (*.*)|*.*", {"Text (*.txt) (*.txt)", "All (*.*) (*)"}},
        {"Configuração|*.dat", {"Configuração (*.dat)"}},
        {"Logs|*.csv;*.txt", {"Logs (*.csv *.txt)"}},
        {"|*.evn", {"*.evn (*.evn)"}},
        {"Sem padrão", {"Sem padrão (*)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classic);
        EXPECT_EQ(DialogService::qtNameFilters(QString::fromUtf8(c.classic)), c.qt);
    }
}

TEST(ScriptedDialogs, RecordsEachCallAndAnswersInOrder)
{
    ScriptedDialogScope dlg;
    // Message answers are taken by msgBox in queue order. The nullopt file answer makes the later
    // saveFile return nothing.
    dlg->answerMsg(MsgResult::No);
    dlg->answerMsg(MsgResult::Cancel);
    dlg->answerInput(QString("42"));
    dlg->answerFile("/tmp/a.dat", 2);
    dlg->answerFile(std::nullopt);

    DialogService& s = DialogService::instance();
    EXPECT_EQ(s.msgBox("Gravar?", MsgButtons::YesNoCancel, MsgIcon::Question, "Aviso"), MsgResult::No);
    EXPECT_EQ(s.msgBox("Outra", MsgButtons::OKCancel), MsgResult::Cancel);
    EXPECT_EQ(s.inputBox("Endereço", "", "1"), std::optional<QString>("42"));
    FileDialogSpec pedido;
    pedido.title = "Abrir";
    pedido.filter = "Config (*.dat)|*.dat|All|*.*";
    pedido.filterIndex = 2;
    pedido.initialDir = "/tmp";
    pedido.fileName = "x.dat";
    const auto opened = s.openFile(pedido);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->path, "/tmp/a.dat");
    EXPECT_EQ(opened->filterIndex, 2);
    EXPECT_FALSE(s.saveFile(pedido));
    // All five queued answers were used.
    EXPECT_EQ(dlg->pendingAnswers(), 0);

    ASSERT_EQ(dlg->calls.size(), 5u);
    const DialogCall& m = dlg->calls[0];
    EXPECT_EQ(m.kind, DialogCall::Kind::Msg);
    EXPECT_EQ(m.text, "Gravar?");
    EXPECT_EQ(m.title, "Aviso");
    EXPECT_EQ(m.icon, MsgIcon::Question);
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(dlg->msgTexts(), (QStringList{"Gravar?", "Outra"}));
    EXPECT_EQ(dlg->lastMsg().text, "Outra");
    // A call made without a title records an empty title.
    EXPECT_EQ(dlg->lastMsg().title, "");

    const DialogCall in = dlg->last(DialogCall::Kind::Input);
    EXPECT_EQ(in.text, QString::fromUtf8("Endereço"));
    EXPECT_EQ(in.defaultText, "1");

    // The open and save calls record the same spec, with fileName kept as defaultText.
    for (const auto kind : {DialogCall::Kind::Open, DialogCall::Kind::Save}) {
        const DialogCall f = dlg->last(kind);
        EXPECT_EQ(f.kind, kind);
        EXPECT_EQ(f.title, "Abrir");
        EXPECT_EQ(f.filter, pedido.filter);
        EXPECT_EQ(f.filterIndex, 2);
        EXPECT_EQ(f.initialDir, "/tmp");
        EXPECT_EQ(f.defaultText, "x.dat");
    }
}

TEST(ScriptedDialogs, UnscriptedCallsGetTheDefaultAndAreStillRecorded)
{
    ScriptedDialogScope dlg;
    DialogService& s = DialogService::instance();
    struct Case { MsgButtons buttons; MsgResult first; };
    const Case cases[] = {
        {MsgButtons::OK, MsgResult::Ok},
        {MsgButtons::OKCancel, MsgResult::Ok},
        {MsgButtons::AbortRetryIgnore, MsgResult::Abort},
        {MsgButtons::YesNoCancel, MsgResult::Yes},
        {MsgButtons::YesNo, MsgResult::Yes},
        {MsgButtons::RetryCancel, MsgResult::Retry},
    };
    // An unscripted msgBox returns the first button of its set.
    for (const Case& c : cases)
        EXPECT_EQ(s.msgBox("q", c.buttons), c.first) << int(c.buttons);
    EXPECT_FALSE(s.inputBox("p"));
    EXPECT_FALSE(s.openFile({}));
    EXPECT_FALSE(s.saveFile({}));
    EXPECT_FALSE(s.printerDialog(3));
    // The 6 message calls and 4 other calls are all recorded, even though none had an answer.
    EXPECT_EQ(dlg->calls.size(), std::size(cases) + 4);
    EXPECT_EQ(dlg->last(DialogCall::Kind::Printer).copies, 3);
}

// A real box is a child of its window and lives on the stack of the call: a
// window deleted while it is open ends the program. The scripted box that
// stays open ends the test the same way, saying why.
TEST(ScriptedDialogsDeathTest, AWindowDeletedUnderItsOpenBoxEndsTheTest)
{
    // The threadsafe style makes the child re-execute the test binary instead of carrying on from
    // a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            VirtualClockScope vc;
            ScriptedDialogScope dlg;
            auto* janela = new QWidget;
            Clock::instance().schedule(10, nullptr, [janela] { delete janela; });
            dlg->answerMsg(MsgResult::Ok, 50);
            DialogService::instance().msgBox("Aviso", MsgButtons::OK, MsgIcon::None, QString(), janela);
        },
        "window of the box \"Aviso\" was deleted while the box was open");
}

// The service counts the dialogs open, nested ones each, and what waits for
// none runs as the last returns, in order, before its answer is given.
TEST(ScriptedDialogs, WhatWaitsForNoDialogRunsAsTheLastReturns)
{
    VirtualClockScope vc;
    ScriptedDialogScope dlg;
    QStringList feito;
    QObject vivo;
    auto* morto = new QObject;
    // With no dialog open, the callback runs at once.
    DialogService::whenNoDialog(&vivo, [&] { feito << "at once"; });
    EXPECT_EQ(feito, QStringList{"at once"});
    // At 10 ms the outer box is open. The callback queued for morto is dropped because morto is
    // deleted before either box closes.
    Clock::instance().schedule(10, nullptr, [&] {
        EXPECT_EQ(DialogService::openDialogs(), 1);
        DialogService::whenNoDialog(&vivo, [&] { feito << "first"; });
        DialogService::whenNoDialog(morto, [&] { feito << "gone"; });
        DialogService::whenNoDialog(&vivo, [&] { feito << "second"; });
        delete morto;
        dlg->answerMsg(MsgResult::Ok, 20);
        DialogService::instance().msgBox("inner");
        // When the inner box returns, nothing queued has run, because one dialog is still open.
        EXPECT_EQ(feito.size(), 1);   // the outer box is still open
    });
    dlg->answerMsg(MsgResult::Ok, 100);
    DialogService::instance().msgBox("outer");
    // Once the outer box returns, the two live callbacks run in the order they were queued.
    EXPECT_EQ(feito, (QStringList{"at once", "first", "second"}));
    EXPECT_EQ(DialogService::openDialogs(), 0);
}

TEST(ScriptedDialogs, ScopeInstallsAndRestoresThePreviousService)
{
    EXPECT_EQ(DialogService::installed(), nullptr);
    // With no scope installed, instance() falls back to the Qt-backed service.
    EXPECT_NE(dynamic_cast<QtDialogService*>(&DialogService::instance()), nullptr);
    {
        ScriptedDialogScope outer;
        EXPECT_EQ(&DialogService::instance(), &outer.service);
        {
            ScriptedDialogScope inner;
            DialogService::instance().msgBox("inner");
        }
        EXPECT_EQ(&DialogService::instance(), &outer.service);
        // The inner scope recorded its call on its own service, so the outer one saw nothing.
        EXPECT_TRUE(outer->calls.empty());
    }
    EXPECT_EQ(DialogService::installed(), nullptr);
}

TEST(QtDialogs, MessageBoxShowsPlainTextAndReturnsThePressedButton)
{
    struct Case { MsgButtons buttons; QMessageBox::StandardButton press; MsgResult result; };
    const Case cases[] = {
        {MsgButtons::YesNoCancel, QMessageBox::No, MsgResult::No},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, MsgResult::Ignore},
        {MsgButtons::RetryCancel, QMessageBox::Retry, MsgResult::Retry},
        {MsgButtons::OKCancel, QMessageBox::Cancel, MsgResult::Cancel},
    };
    QtDialogService qt;
    for (const Case& c : cases) {
        QString seenText, seenTitle;
        // The seen values start away from the expected ones, so the checks prove the box set them.
        Qt::TextFormat seenFormat = Qt::RichText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        int buttonCount = 0;
        onNextDialog<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenFormat = box->textFormat();
            seenIcon = box->icon();
            buttonCount = int(box->buttons().size());
            box->button(c.press)->click();
        });
        EXPECT_EQ(qt.msgBox("<b>1 < 2</b>", c.buttons, MsgIcon::Exclamation, ""), c.result);
        EXPECT_EQ(seenText, "<b>1 < 2</b>");
        // The markup is shown literally as plain text. An empty title is replaced by the program
        // title, and Exclamation appears as QMessageBox::Warning.
        EXPECT_EQ(seenFormat, Qt::PlainText);
        EXPECT_EQ(seenTitle, DialogService::programTitle());
        EXPECT_EQ(seenIcon, QMessageBox::Warning);
        EXPECT_EQ(buttonCount, c.buttons == MsgButtons::AbortRetryIgnore || c.buttons == MsgButtons::YesNoCancel ? 3 : 2);
    }
}

TEST(QtDialogs, MessageBoxClosedWithEscapeGivesCancelOrNo)
{
    QtDialogService qt;
    struct Case { MsgButtons buttons; MsgResult result; };
    const Case cases[] = {
        {MsgButtons::OK, MsgResult::Ok},
        {MsgButtons::YesNoCancel, MsgResult::Cancel},
        {MsgButtons::YesNo, MsgResult::No},
    };
    for (const Case& c : cases) {
        // Escape gives Ok for a lone OK, Cancel where a Cancel button exists, and No for YesNo.
        onNextDialog<QMessageBox>([](QMessageBox* box) { box->escapeButton()->click(); });
        EXPECT_EQ(qt.msgBox("t", c.buttons, MsgIcon::None, "Aviso"), c.result) << int(c.buttons);
    }
}

TEST(QtDialogs, InputBoxReturnsTheTextOrNothingWhenCancelled)
{
    QtDialogService qt;
    QString proposed;
    onNextDialog<QInputDialog>([&](QInputDialog* d) {
        proposed = d->textValue();
        // Every label of the input box is plain text, so the markup in the prompt is not rendered.
        for (QLabel* l : d->findChildren<QLabel*>())
            EXPECT_EQ(l->textFormat(), Qt::PlainText);
        d->setTextValue("17");
        d->accept();
    });
    EXPECT_EQ(qt.inputBox("<i>Endereço</i>", "Aviso", "5"), std::optional<QString>("17"));
    EXPECT_EQ(proposed, "5");

    onNextDialog<QInputDialog>([](QInputDialog* d) { d->reject(); });
    // A cancelled input box returns nothing.
    EXPECT_FALSE(qt.inputBox("p", "", "5"));
}

TEST(QtDialogs, FileDialogUsesTheClassicFilterAndReportsTheChosenOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("cfg.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtDialogService qt;
    FileDialogSpec pedido;
    pedido.title = "Abrir configuração";
    pedido.filter = "Text (*.txt)|*.txt|Config (*.dat)|*.dat|All (*.*)|*.*";
    // The index counts from 1, so 2 preselects the Config filter. Choosing the zero-based third
    // filter reports 3.
    pedido.filterIndex = 2;
    pedido.initialDir = dir.path();

    QStringList filters;
    QString selectedAtStart, title;
    onNextDialog<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        selectedAtStart = d->selectedNameFilter();
        title = d->windowTitle();
        d->selectNameFilter(filters.value(2));
        d->selectFile(file);
        static_cast<QDialog*>(d)->accept();   // QFileDialog's own accept() is protected
    });
    const auto chosen = qt.openFile(pedido);
    ASSERT_TRUE(chosen);
    // The paths are compared in canonical form because the dialog may return the same file written
    // another way.
    EXPECT_EQ(QFileInfo(chosen->path).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(chosen->filterIndex, 3);
    EXPECT_EQ(filters, DialogService::qtNameFilters(pedido.filter));
    EXPECT_TRUE(selectedAtStart.startsWith("Config (*.dat)")) << selectedAtStart.toStdString();
    EXPECT_EQ(title, pedido.title);

    onNextDialog<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(qt.saveFile(pedido));
}

TEST(QtDialogs, TheSaveFormAsksToReplaceAFileUnlessToldNot)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("existe.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtDialogService qt;
    for (const bool confirma : {true, false}) {
        SCOPED_TRACE(confirma);
        FileDialogSpec pedido;
        pedido.filter = "todos arquivos (*.*)|*.*|configuração (*.csv)|*.csv";
        pedido.initialDir = dir.path();
        // confirmaSubstituir decides whether the DontConfirmOverwrite option is left off.
        pedido.confirmaSubstituir = confirma;
        bool pergunta = false;
        onNextDialog<QFileDialog>([&](QFileDialog* d) {
            pergunta = !d->testOption(QFileDialog::DontConfirmOverwrite);
            d->reject();
        });
        EXPECT_FALSE(qt.saveFile(pedido));
        EXPECT_EQ(pergunta, confirma);
    }
    // Without the question, choosing the file that exists gives it at once.
    FileDialogSpec pedido;
    pedido.initialDir = dir.path();
    pedido.confirmaSubstituir = false;
    // Without the confirmation, accepting a file that already exists returns it directly.
    onNextDialog<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(file);
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = qt.saveFile(pedido);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QFileInfo(chosen->path).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
}

TEST(QtDialogs, PrinterDialogGivesThePrinterAndCopiesOrNothingWhenCancelled)
{
    QtDialogService qt;
    int proposed = 0;
    onNextDialog<QPrintDialog>([&](QPrintDialog* d) {
        // The copies asked for are proposed to the dialog and returned with the printer, and a
        // cancelled dialog returns nothing.
        proposed = d->printer()->copyCount();
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = qt.printerDialog(3);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(chosen->printer);
    EXPECT_EQ(proposed, 3);
    EXPECT_EQ(chosen->copies, 3);

    onNextDialog<QPrintDialog>([](QPrintDialog* d) { d->reject(); });
    EXPECT_FALSE(qt.printerDialog(1));
}
