// The SOV144 live indication screens against the simulated SOV144.
#include "../sovteste.h"

#include "sov144/indicacao/frmsvoind.h"

#include <QFile>

using namespace roq300teste;
using namespace IndicacaoSOV;

namespace {
// A reply of block b with these registers set (the others 0).
QByteArray resposta(const Bloco& b, const std::map<int, int>& regs)
{
    // The reply carries address 1, function 3 and the byte count, then zeroed data plus two zero
    // bytes standing where the CRC goes.
    QByteArray r = bytes({1, 3, 2 * b.quantidade});
    r.append(QByteArray(2 * b.quantidade + 2, '\0'));
    for (const auto& [reg, v] : regs) {
        // Registers outside the block are skipped, so one map can serve both blocks.
        if (reg < b.primeiro || reg >= b.primeiro + b.quantidade)
            continue;
        // The data starts at byte 3, with each register high byte first.
        r[3 + 2 * (reg - b.primeiro)] = char(std::uint8_t((v >> 8) & 0xFF));
        r[4 + 2 * (reg - b.primeiro)] = char(std::uint8_t(v & 0xFF));
    }
    return r;
}
} // namespace

TEST(IndicacaoSOV, ValuesOfTheBlock)
{
    const QChar p = QLatin1Char('.');
    // kComEntradas starts at 177 and kSemEntradas at 221. Only the first holds the inputs, so only
    // it decodes register 177.
    for (const Bloco& b : {kComEntradas, kSemEntradas}) {
        // 230 = 253 gives "25.3" in windings 0, 6 and 12. 231 = 65486 is -50 signed, giving
        // "-5.0". Registers 224..226 = 15, 1, 1 give "1.5" kA. 228 = 4 decimals leaves
        // enrolamentos[15] empty.
        const QByteArray r = resposta(b, {{230, 253}, {231, 65486}, {237, 16384}, {240, 1000}, {221, 1000},
                                          {224, 15}, {225, 1}, {226, 1}, {238, 16384}, {227, 5}, {228, 4},
                                          {239, 16384}, {177, 8192}});
        const Leitura l = decodificar(&r, b, p);
        EXPECT_EQ(l.enrolamentos[0], QStringLiteral("25.3"));
        EXPECT_EQ(l.enrolamentos[6], QStringLiteral("25.3"));
        EXPECT_EQ(l.enrolamentos[12], QStringLiteral("25.3"));
        EXPECT_EQ(l.enrolamentos[1], QStringLiteral("-5.0"));
        EXPECT_EQ(l.enrolamentos[3], QStringLiteral("1000"));   // N 1000, d 0
        EXPECT_EQ(l.unidadeIprim[0], QStringLiteral(" _A"));
        EXPECT_EQ(l.enrolamentos[4], QStringLiteral("5.000"));
        EXPECT_EQ(l.enrolamentos[5], QStringLiteral("100.0"));
        EXPECT_EQ(l.enrolamentos[9], QStringLiteral("1.5"));    // N 15, d 1, kA
        EXPECT_EQ(l.unidadeIprim[1], QStringLiteral(" kA"));
        EXPECT_EQ(l.enrolamentos[15], QString());               // d 4
        EXPECT_EQ(l.prefixo, QStringLiteral(" _"));
        EXPECT_EQ(l.entradas[0], b.primeiro == 177 ? QStringLiteral("50.0") : QString());
    }
    // A null reply turns every value into "####", but the current units are still filled.
    const Leitura falha = decodificar(nullptr, kComEntradas, p);
    for (const QString& v : falha.enrolamentos)
        EXPECT_EQ(v, QStringLiteral("####"));
    for (const QString& v : falha.entradas)
        EXPECT_EQ(v, QStringLiteral("####"));
    EXPECT_EQ(falha.unidadeIprim[2], QStringLiteral(" _A"));
}

TEST(IndicacaoSOV, IntervalsHeadersAndPanels)
{
    struct Caso {
        const char* texto;
        int intervalo;
    };
    // Text is accepted only when above 5. It is then rounded half to even and capped at 65535: 5.4
    // gives 5, 5.5 gives 6, 6.5 gives 6. "5", "abc" and "-20" keep the current 500.
    const Caso casos[] = {{"5", 500}, {"abc", 500}, {"-20", 500}, {"6", 6}, {"5.4", 5}, {"5.5", 6},
                          {"2.5e3", 2500}, {"1000", 1000}, {"100000", 65535}, {"6.5", 6}};
    for (const Caso& c : casos)
        EXPECT_EQ(intervalo(QString::fromLatin1(c.texto), 500), c.intervalo) << c.texto;

    LogVarFlags f;
    // With no flags set, only Data and Hora appear. gHstAng alone adds no column, while gHstI with
    // gHstFrq makes 13 columns.
    EXPECT_EQ(cabecalho(f, QStringLiteral(" _")), (QStringList{"Data", "Hora"}));
    f.gHstAng = 1;
    EXPECT_EQ(cabecalho(f, QStringLiteral(" _")).size(), 2);
    f.gHstI = 1;
    f.gHstFrq = 1;
    const QStringList c = cabecalho(f, QStringLiteral(" _"));
    ASSERT_EQ(c.size(), 13);
    EXPECT_EQ(c[2], QStringLiteral(" I1  _A"));
    EXPECT_EQ(c[12], QStringLiteral(" f [Hz] "));

    // A width of 999 is too narrow for panels. At 14970, each of the three panels is 3657 wide,
    // and each left edge is 3667 (width plus 10) past the previous one.
    EXPECT_FALSE(paineis(999, 4));
    const auto p = paineis(14970, 4);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->largura, 3657);
    EXPECT_EQ(p->esquerda, (std::array<int, 3>{130, 3797, 7464}));
}

class IndTeste : public SovTeste {
protected:
    // Both screen types are kept in a QPointer<frmSVOInd>, so the tests can use the common members
    // and see deletion.
    template <class T>
    T* abrirTela()
    {
        T* t = abrir<T>();
        tela = t;
        return t;
    }
    QString r(const char* nome) const { return tela->rotulo(QString::fromLatin1(nome))->text(); }
    QPointer<frmSVOInd> tela;
};

TEST_F(IndTeste, PollsEvery500msAndShowsTheValues)
{
    abrirTela<frmSVOInd2>();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral(" SVO144  Indicação"));
    // The main window is disabled while the indication screen is open and enabled again after it
    // closes.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(ouvidos().empty());
    EXPECT_EQ(tela->Text1->text(), QStringLiteral("1000"));
    EXPECT_EQ(tela->intervalo(), 500);
    // Advancing the simulated clock by 500 ms fires the first poll. Nothing is sent before it.
    vc.clock.advance(500);
    ASSERT_EQ(ouvidos().size(), 1u);
    // frmSVOInd2 reads 69 registers from 177, the block with the inputs.
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 3, 0, 177, 0, 69}))));
    const QString d = conv::decimalSeparator();
    EXPECT_EQ(r("lblCl2Enr1(0)"), QStringLiteral("65") + d + QStringLiteral("3"));
    EXPECT_EQ(r("lblCl2Enr3(0)"), QStringLiteral("65") + d + QStringLiteral("3"));
    EXPECT_EQ(r("lblCl2Enr1(3)"), QStringLiteral("100") + d + QStringLiteral("0"));   // 1000, 1 decimal
    EXPECT_EQ(r("lblUl(0)"), QStringLiteral(" _A"));
    EXPECT_EQ(r("lblCl2Enr1(4)"), QStringLiteral("5") + d + QStringLiteral("000"));
    EXPECT_EQ(r("lblCl2Enr3(6)"), QStringLiteral("50") + d + QStringLiteral("0"));
    EXPECT_EQ(r("lblCL4(5)"), QStringLiteral("Corrente secundaria"));
    EXPECT_EQ(tela->Picture5->palette().color(QPalette::Window), QColor(255, 255, 255));
    vc.clock.advance(500);
    EXPECT_EQ(ouvidos().size(), 2u);

    // Each keystroke applies at once; 10 ms is a whole number of milliseconds.
    tela->Text1->setText(QStringLiteral("1"));
    EXPECT_EQ(tela->intervalo(), 500);
    tela->Text1->setText(QStringLiteral("10"));
    EXPECT_EQ(tela->intervalo(), 10);
    tela->Text1->setText(QStringLiteral("1000"));
    EXPECT_EQ(tela->intervalo(), 1000);
    tela->close();
    flush();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(IndTeste, ATimeOutShowsHashesAndTheNextReplyRestores)
{
    abrirTela<frmSVOInd1>();
    // Only the next request goes unanswered. The frmSVOInd1 screen polls 25 registers from 221.
    inst().setNextFaults(SimFaults{.noReply = true});
    vc.clock.advance(500);
    EXPECT_EQ(hex(ouvidos().at(0)), hex(withCrc(bytes({1, 3, 0, 221, 0, 25}))));
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044"));
    for (const char* n : {"lblCl2Enr1(0)", "lblCl2Enr2(3)", "lblCl2Enr3(5)"})
        EXPECT_EQ(r(n), QStringLiteral("####")) << n;
    EXPECT_EQ(r("lblS(8)"), QStringLiteral(" _A"));
    // frmSVOInd1 has no lblCl2Enr3(6), so rotulo() returns nullptr for it.
    EXPECT_EQ(tela->rotulo(QStringLiteral("lblCl2Enr3(6)")), nullptr);
    // The next answered poll clears the status and restores the values.
    vc.clock.advance(1500);
    EXPECT_EQ(tela->statusPanel(1), QString());
    EXPECT_NE(r("lblCl2Enr1(0)"), QStringLiteral("####"));
}

TEST_F(IndTeste, HistoryFileHoldsOneHeaderLine)
{
    st.gHstI = 1;
    abrirTela<frmSVOInd2>();
    vc.clock.advance(500);
    const QString p = dir.filePath(QStringLiteral("hst.csv"));
    dlg->answerFile(p, 2);
    // The message shows the chosen path. Command3 is disabled while the history is open, and
    // Command5 closes it and enables Command3 again.
    EXPECT_TRUE(tela->IncHst());
    EXPECT_EQ(dlg->lastMsg().text, p);
    EXPECT_FALSE(tela->Command3->isEnabled());
    vc.clock.advance(2000);
    tela->Command5_Click();
    EXPECT_TRUE(tela->Command3->isEnabled());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    const QByteArray s = QString(IndicationHistoryFile().separador()).toLatin1();
    EXPECT_TRUE(t.startsWith("Data" + s + "Hora" + s + " I1  _A" + s)) << t.constData();
    EXPECT_TRUE(t.endsWith("  THDI3 % " + s + "\r\n")) << t.constData();
    // After 2000 ms of polling, the file holds the header line alone.
    EXPECT_EQ(t.count('\n'), 1);

    dlg->answerFile(std::nullopt);   // a cancelled dialog writes nothing
    EXPECT_FALSE(tela->IncHst());
    EXPECT_FALSE(tela->historicoAberto());
}

TEST_F(IndTeste, AnRs232LinkTakesAddressOneAndPanelsFollowTheWidth)
{
    st.gTpCmn = 232;
    st.gEndereco = 8;
    abrirTela<frmSVOInd1>();
    EXPECT_EQ(st.endereco(), 1);
    // Multiplying by 15 or dividing by 15 converts between the screen's pixel width and the units
    // paineis() works in. The middle panel must sit at the computed left edge.
    tela->resize(11160 / 15, 300);
    const auto p = paineis(tela->width() * 15, 3);
    ASSERT_TRUE(p);
    EXPECT_EQ(tela->paineis[1]->x(), p->esquerda[1] / 15);
}

TEST_F(IndTeste, CaptionsAndTitlesFitTheirLabelsInThisFont)
{
    for (int tela2 : {0, 1}) {
        if (tela2)
            abrirTela<frmSVOInd2>();
        else
            abrirTela<frmSVOInd1>();
        tela->show();
        // Lets the shown screen settle its geometry before the labels are measured.
        QCoreApplication::processEvents();
        int vistos = 0;
        for (QLabel* l : tela->findChildren<QLabel*>()) {
            // Only labels that have text and sit in a QFrame are checked. Each must fit its text
            // in this font and stay inside its parent.
            if (l->text().isEmpty() || !qobject_cast<QFrame*>(l->parentWidget()))
                continue;
            ++vistos;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->objectName().toStdString();
            EXPECT_LE(l->geometry().right(), l->parentWidget()->width()) << l->objectName().toStdString();
        }
        // The count of labels checked guards against labels dropping out of the check: 36 on
        // frmSVOInd1 and 45 on frmSVOInd2.
        EXPECT_EQ(vistos, tela2 ? 45 : 36);
        tela->close();
        flush();
    }
}
