/*
 * Checks the notice shown while an instrument is configured. Its title and message come from its
 * own per-language texts, chosen at the first showing, and languages outside 1 to 3 fall back to
 * Portuguese with the "Aviso" title. Later showings reuse the same window, and closing it only
 * hides it.
 */
#include "app/frmavs1.h"

#include <gtest/gtest.h>

class FrmAvs1Test : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Deletes a notice a test left registered in st.telas.
        if (Screen* s = st.telas.value("frmAvs1"))
            delete s;
    }
    ProgramState st;
};

TEST_F(FrmAvs1Test, TitleAndMessageFollowTheLanguageAtFirstShow)
{
    struct Caso {
        Valor idioma;
        const char* titulo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {1, "Informação", "Aguarde configurando instrumento"},
        {2, "Information", "Bitte warten instrument wird configuriert"},
        {3, "Information", "Wait, instrument bring configured"},
        {4, "Aviso", "Aguarde configurando instrumento"},
        {5, "Aviso", "Aguarde configurando instrumento"},
        {Valor(), "Aviso", "Aguarde configurando instrumento"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma.toText().toStdString());
        st.gIdioma = c.idioma;
        // Msg081 is filled with other text so the test can show that the notice does not take its
        // message from st.textos.
        st.textos["Msg081"] = "from the table";   // the notice's texts are its own
        frmAvs1* s = frmAvs1::mostrarAviso(st);
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(s->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(s->findChild<QLabel*>("Label1")->text(), QString::fromUtf8(c.mensagem));
        EXPECT_NE(s->findChild<QLabel*>("Image1"), nullptr);
        delete s;
    }
}

TEST_F(FrmAvs1Test, ShownAndHiddenByTheProgramItKeepsItsFirstLanguage)
{
    st.gIdioma = 3;
    frmAvs1* s = frmAvs1::mostrarAviso(st);
    frmAvs1::esconderAviso(st);
    EXPECT_FALSE(s->isVisible());

    st.gIdioma = 2;
    EXPECT_EQ(frmAvs1::mostrarAviso(st), s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), "Information");
    EXPECT_EQ(s->Label1->text(), "Wait, instrument bring configured");
}

TEST_F(FrmAvs1Test, ClosingOnlyHidesItSoItKeepsItsTexts)
{
    st.gIdioma = 1;
    frmAvs1* s = frmAvs1::mostrarAviso(st);
    QPointer<frmAvs1> guarda(s);
    s->close();
    // Deferred deletes are sent now, so the guard would turn null if closing had deleted the
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guarda);
    EXPECT_FALSE(s->isVisible());

    st.gIdioma = 3;
    EXPECT_EQ(frmAvs1::mostrarAviso(st), s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Informação"));
}
