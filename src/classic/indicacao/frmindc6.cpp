/*
 * Runs the indication screen with diagnostics. Each tick reads one block and decodes the live
 * values with a scale taken from the screen's own first reply. It also shows the instrument's
 * diagnostic registers and two link error counters. A failed block raises its counter at once
 * through falhaBloco, and the next good read rewrites both counters in two-digit form.
 */
#include "classic/indicacao/frmindc6.h"

#include "app/controles.h"
#include "core/conv.h"
#include "platform/locale.h"

#include <QPointer>

namespace {
constexpr int kPoll = 1100;
constexpr int kRegistros = 107;   // 80..186, 219-byte reply

PainelLeituras::Opcoes painel()
{
    PainelLeituras::Opcoes o;
    o.nomesFp = {"PF1", "PF2", "PF3", "PFT"};
    o.unidadeEnergiaAtiva = QStringLiteral("kWh");
    o.unidadeEnergiaReativa = QStringLiteral("kvarh");
    return o;
}

QString doisDigitos(int n)
{
    // At least two digits: 5 gives "05" and 123 gives "123".
    return conv::format(n, QStringLiteral("#00"), QLatin1Char('.'));
}
} // namespace

frmIndC6::frmIndC6(ProgramState& st) : TelaIndClassica(st, QStringLiteral("frmIndC6"), kPoll, kRegistros, painel())
{
    // Builds a group box whose grid has captions on row 0 and empty, centred value labels on row
    // 1, one column per item. Each value label is stored through its pointer.
    auto quadroDiag = [&](const QString& nome, const QString& titulo,
                          std::initializer_list<std::pair<const char*, QLabel**>> itens) {
        auto* q = controles::nomear(new QGroupBox(titulo, centralWidget()), nome);
        auto* g = new QGridLayout(q);
        int col = 0;
        for (const auto& [legenda, rotulo] : itens) {
            g->addWidget(controles::rotulo(QString(), QString::fromUtf8(legenda), q), 0, col);
            *rotulo = controles::rotulo(QString(), QString(), q);
            (*rotulo)->setAlignment(Qt::AlignCenter);
            g->addWidget(*rotulo, 1, col);
            ++col;
        }
        return q;
    };
    fraDgnInstr = quadroDiag(QStringLiteral("fraDgnInstr"), QStringLiteral("Diagnostico do Instrumento"),
                             {{"Watchdog", &lblWtDog}, {"Status do Power Fail", &lblStSpv},
                              {"Power Fail", &lblStPw}, {"Erro de CRC", &lblEcrc}});
    fraDgnSw = quadroDiag(QStringLiteral("fraDgnSw"), QStringLiteral("Diagnostico Software"),
                          {{"Erro de comunicação", &lblEcm}, {"Erro de CRC", &lblEcrcRx}});
    lblWtDog->setObjectName(QStringLiteral("lblWtDog"));
    lblStSpv->setObjectName(QStringLiteral("lblStSpv"));
    lblStPw->setObjectName(QStringLiteral("lblStPw"));
    lblEcrc->setObjectName(QStringLiteral("lblEcrc"));
    lblEcm->setObjectName(QStringLiteral("lblEcm"));
    lblEcrcRx->setObjectName(QStringLiteral("lblEcrcRx"));
    // Both boxes sit on row 4 of the screen grid, two columns each.
    grade()->addWidget(fraDgnInstr, 4, 0, 1, 2);
    grade()->addWidget(fraDgnSw, 4, 2, 1, 2);
}

void frmIndC6::carregarTela()
{
    ProgramState& st = estado();
    // The counters restart with each opening.
    ErrosCom = 0;
    ErrosCRC = 0;
    painel_.legendas(st, false);
    cmdFch->setText(st.texto(QStringLiteral("Msg042")));
    cmdParar->setText(legendaParar(false));
    quadro(QStringLiteral("Frame6"))->setTitle(st.texto(QStringLiteral("Msg218")));
}

void frmIndC6::consultaFeita(const ConsultaResultado& r)
{
    // Damaged replies to the address query count, unseen until the next poll.
    ErrosCRC += r.errosCRC;
}

QString frmIndC6::legendaParar(bool pausado) const
{
    return pausado ? QStringLiteral("&Continuar") : QStringLiteral("&Parar");
}

void frmIndC6::tick()
{
    // No read while paused or once TempoEsgotado is set.
    if (Pausa == 1 || TempoEsgotado == 1)
        return;
    LerVar();
}

void frmIndC6::falhaBloco(bool erroCRC)
{
    if (erroCRC) {
        ++ErrosCRC;
        // Shown as a plain number at once, for example 7; the next good read rewrites it as "07".
        lblEcrcRx->setText(QString::number(ErrosCRC));
    } else {
        ++ErrosCom;
        lblEcm->setText(QString::number(ErrosCom));
    }
}

void frmIndC6::LerVar()
{
    using namespace decodclassico;
    ProgramState& st = estado();
    const QPointer<frmIndC6> viva(this);
    if (!lerBlocoPrincipal() || !viva)
        return;
    // The counters are rewritten only after a good read, and this is also when CRC errors counted
    // by consultaFeita first appear.
    lblEcm->setText(doisDigitos(ErrosCom));
    lblEcrcRx->setText(doisDigitos(ErrosCRC));
    const QByteArray r = resposta();
    // Only the sign format of the shared state is set; the scale stays the screen's own.
    st.gFmtSnl = 1;
    if (EscalaLida == 0) {
        escala = LerEscala(r);
        EscalaLida = 1;
        // The energies are always shown: a code outside 1 to 8 counts as 1.
        if (escala.gIndCpEng < 1 || escala.gIndCpEng > 8)
            escala.gIndCpEng = 1;
        painel_.escrever(unidades(escala, true));
        FatorEscala = decodclassico::FatorEscala::de(escala);
    }
    Opcoes o;
    o.separador = decimalSeparatorOf(userLocale());
    painel_.escrever(decodificar(r, escala, FatorEscala, o).escritas);
    // Register order is not label order: watchdog 90, power fail status 92, power fail 91, CRC
    // errors 93.
    const std::pair<int, QLabel*> diag[] = {{90, lblWtDog}, {92, lblStSpv}, {91, lblStPw}, {93, lblEcrc}};
    for (const auto& [reg, rotulo] : diag)
        rotulo->setText(doisDigitos(LerReg(r, reg).value_or(0)));
    lblHor->setText(horaAgora());
}
