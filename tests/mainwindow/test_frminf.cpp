/*
 * Tests the information screen, which builds its title and three labels from the message texts
 * when it is created. The program name is fixed, and the version number is appended to Msg124. The
 * fixture owns the state and main window, and deletes a screen still registered under "frmInf".
 */
#include "mainwindow/frminf.h"

#include <gtest/gtest.h>

class FrmInfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.janelaPrincipal = &principal;
        principal.show();
    }
    void TearDown() override
    {
        if (Screen* s = st.telas.value("frmInf"))
            delete s;
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QString rotulo(QWidget* w, const char* nome) { return w->findChild<QLabel*>(nome)->text(); }

    ProgramState st;
    QMainWindow principal;
};

TEST_F(FrmInfTest, ShowsTheProgramNameTitleTextAndVersion)
{
    st.textos["Msg017"] = "Configuration Program for";
    st.textos["Msg124"] = "Version";
    st.textos["Msg081"] = "Information";
    auto* s = Screen::mostrar<frmInf>(st);
    EXPECT_EQ(s->windowTitle(), "Information");
    EXPECT_EQ(rotulo(s, "lblInf1"), "QUEP - ZQ");
    EXPECT_EQ(rotulo(s, "lblInf2"), "Configuration Program for");
    // lblInf3 joins Msg124, a space and the version number, so an empty Msg124 leaves a leading
    // space.
    EXPECT_EQ(rotulo(s, "lblInf3"), "Version 01.31");
    EXPECT_NE(s->findChild<QWidget*>("Frame1"), nullptr);
    EXPECT_TRUE(principal.isEnabled());
}

TEST_F(FrmInfTest, EmptyTextsGiveEmptyCaptionsAndTheVersionNumberAlone)
{
    auto* s = Screen::mostrar<frmInf>(st);
    EXPECT_EQ(s->windowTitle(), "");
    EXPECT_EQ(rotulo(s, "lblInf1"), "QUEP - ZQ");
    EXPECT_EQ(rotulo(s, "lblInf2"), "");
    EXPECT_EQ(rotulo(s, "lblInf3"), " 01.31");
}

TEST_F(FrmInfTest, ReopenedAfterClosingItTakesTheCurrentTexts)
{
    st.textos["Msg124"] = "Versão";
    auto* s = Screen::mostrar<frmInf>(st);
    st.textos["Msg124"] = "Versión";
    // mostrar returns the instance already open instead of building another, so its captions keep
    // the texts of its creation.
    EXPECT_EQ(Screen::mostrar<frmInf>(st), s);   // still open: shown as it is
    EXPECT_EQ(rotulo(s, "lblInf3"), QStringLiteral("Versão 01.31"));
    s->close();
    // Once the deferred deletion has run, the next mostrar builds a fresh screen from the changed
    // Msg124.
    flushDeletes();
    s = Screen::mostrar<frmInf>(st);
    EXPECT_EQ(rotulo(s, "lblInf3"), QStringLiteral("Versión 01.31"));
}
