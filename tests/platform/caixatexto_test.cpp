// The multi-line text box: a paste of a clipboard that holds nothing changes
// nothing and the program goes on, by the key and by the context menu; a
// paste of text goes in as before.
#include "platform/caixatexto.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The box with its protected paste entry points open, to hand them a source
// that no clipboard gives.
struct CaixaAberta : CaixaTexto {
    using CaixaTexto::canInsertFromMimeData;
    using CaixaTexto::insertFromMimeData;
};

// The ways a clipboard holds nothing: no data at all, and data with no
// format (what the window system's clipboard gives when no program owns it).
struct Vazio {
    const char* nome;
    std::function<void()> esvaziar;
};

const std::vector<Vazio>& vazios()
{
    static const std::vector<Vazio> v = {
        {"cleared", [] { QGuiApplication::clipboard()->clear(); }},
        {"data with no format", [] { QGuiApplication::clipboard()->setMimeData(new QMimeData); }},
    };
    return v;
}

QAction* acaoColar(QMenu& menu)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == QLatin1String("edit-paste"))
            return a;
    return nullptr;
}

class CaixaTextoColar : public ::testing::Test {
protected:
    void SetUp() override
    {
        caixa.setPlainText(QStringLiteral("12\n34"));
        caixa.moveCursor(QTextCursor::End);
        caixa.show();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    void nadaMudou()
    {
        EXPECT_EQ(caixa.toPlainText(), QStringLiteral("12\n34"));
        EXPECT_FALSE(caixa.document()->isUndoAvailable());
    }

    CaixaAberta caixa;
};

TEST_F(CaixaTextoColar, TheKeyPastesNothingFromAnEmptyClipboard)
{
    for (const Vazio& v : vazios()) {
        SCOPED_TRACE(v.nome);
        v.esvaziar();
        QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(&caixa, Qt::Key_Insert, Qt::ShiftModifier);
        nadaMudou();
    }
}

TEST_F(CaixaTextoColar, TheContextMenuPastesNothingFromAnEmptyClipboard)
{
    for (const Vazio& v : vazios()) {
        SCOPED_TRACE(v.nome);
        // The menu opened on an empty clipboard offers no paste.
        v.esvaziar();
        std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
        QAction* colar = acaoColar(*menu);
        ASSERT_NE(colar, nullptr);
        EXPECT_FALSE(colar->isEnabled());
        colar->trigger();
        nadaMudou();

        // The menu opened while the clipboard held text, which its owner
        // took away before the click: the paste runs, and finds nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
        menu.reset(caixa.createStandardContextMenu());
        colar = acaoColar(*menu);
        ASSERT_NE(colar, nullptr);
        EXPECT_TRUE(colar->isEnabled());
        v.esvaziar();
        colar->trigger();
        nadaMudou();
    }
}

TEST_F(CaixaTextoColar, NoSourceAtAllIsRefusedAndChangesNothing)
{
    EXPECT_FALSE(caixa.canInsertFromMimeData(nullptr));
    caixa.insertFromMimeData(nullptr);
    QMimeData semFormato;
    EXPECT_FALSE(caixa.canInsertFromMimeData(&semFormato));
    caixa.insertFromMimeData(&semFormato);
    nadaMudou();
}

TEST_F(CaixaTextoColar, TextIsPastedByTheKeyAndByTheContextMenu)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("ab\ncd"));
    QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(caixa.toPlainText(), QStringLiteral("12\n34ab\ncd"));

    QGuiApplication::clipboard()->setText(QStringLiteral("ef"));
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    QAction* colar = acaoColar(*menu);
    ASSERT_NE(colar, nullptr);
    EXPECT_TRUE(colar->isEnabled());
    colar->trigger();
    EXPECT_EQ(caixa.toPlainText(), QStringLiteral("12\n34ab\ncdef"));
}

TEST_F(CaixaTextoColar, AReadOnlyBoxStillTakesNoPaste)
{
    caixa.setReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    QTest::keyClick(&caixa, Qt::Key_V, Qt::ControlModifier);
    std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
    const QAction* colar = acaoColar(*menu);
    EXPECT_TRUE(!colar || !colar->isEnabled());
    nadaMudou();
}

} // namespace
