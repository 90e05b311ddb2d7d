// The network calibration check against a simulated network, in virtual time.
#include "redetest.h"

#include "core/conv.h"
#include "platform/textfile.h"

using namespace redecalib;

namespace {
QString dec(const char* t)
{
    QString s = QString::fromLatin1(t);
    s.replace(QLatin1Char('.'), conv::decimalSeparator());
    return s;
}
const QColor kAmarelo(255, 255, 0);
const QColor kBranco(255, 255, 255);
const QColor kVerde(0, 255, 0);
const QColor kVermelho(255, 0, 0);
} // namespace

class RltRdCheck : public RedeTest {};

TEST_F(RltRdCheck, TwelveInstrumentsThroughAllTwentyPoints)
{
    rede(12);
    abrir();
    escolher("mnu390");
    const QStringList arquivos = responderSalvar(12);
    seguirCalibrador();
    tela->Command1->click();
    EXPECT_EQ(tela->Command1->text(), "Próximo");
    EXPECT_FALSE(tela->Command1->isEnabled());
    // Point 1: Ut = 220, It / 5 = 1 A, the fixed texts, everything yellow.
    EXPECT_EQ(tela->lblCal_U->text(), dec("220.0"));
    EXPECT_EQ(tela->lblCal_I->text(), dec("1.000"));
    EXPECT_EQ(tela->lblCal_Ang->text(), "0.00");
    EXPECT_EQ(tela->lblCal_F->text(), "60.00");
    EXPECT_EQ(tela->lblFP->text(), dec("1.000"));
    EXPECT_EQ(tela->lblCal_Info->text(), "Ajustar Calibrador");
    for (QLabel* l : {tela->lblCal_U, tela->lblCal_I, tela->lblCal_Ang, tela->lblCal_F, tela->lblFP, tela->lblCal_Info})
        EXPECT_EQ(fundo(l), kAmarelo) << l->objectName().toStdString();
    ASSERT_TRUE(esperarBotao());
    EXPECT_FALSE(tela->scanLigado());
    EXPECT_EQ(tela->lblNrSr[0]->text(), "11010101");
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(tela->lblNrSr[std::size_t(i)]->text().isEmpty()) << i;

    for (int n = 1; n <= 20; ++n) {
        ASSERT_TRUE(proximo()) << "point " << n;
        if (n == 5) {
            // The adjust step of point 6 has run: -90 degrees, U = Ut / 5.
            EXPECT_EQ(tela->lblCal_U->text(), dec("44.0"));
            EXPECT_EQ(tela->lblCal_Ang->text(), dec("-90.00"));
            EXPECT_EQ(tela->lblCal_F->text(), dec("60.0"));
            EXPECT_EQ(tela->lblFP->text(), dec("0.000"));
            EXPECT_NEAR(tela->mReferencia[6], 44 * 5 * 2.67949e-8, 1e-12);   // not 0: pi as 3.1415926
            EXPECT_NEAR(tela->mReferencia[14], 2.67949e-8, 1e-13);
            EXPECT_NEAR(tela->mReferencia[10], 44 * 5, 1e-9);
            EXPECT_NEAR(tela->mReferencia[13], 3 * 44 * 5, 1e-9);
        }
        if (n == 10) {
            EXPECT_EQ(tela->lblCal_Ang->text(), dec("-78.46"));
            EXPECT_EQ(tela->lblFP->text(), dec("0.200"));
        }
    }
    EXPECT_EQ(tela->Command1->text(), "Início");
    EXPECT_EQ(tela->statusPanel(1), "Fim do Relatório");
    EXPECT_EQ(tela->mEtapa, 41);
    for (const QString& a : arquivos)
        EXPECT_TRUE(QFile::exists(a)) << a.toStdString();
    EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 0) << dlg->msgTexts().join("|").toStdString();
}
