/*
 * Reads the ROQ300's oscillographies through register windows. JanelaRegistros fetches the six
 * records' descriptor words, from word 500 at ten per record, both for the listing and for the
 * chosen record's header. It then fetches each channel's samples, block by block, into tabela,
 * which salvar writes out. LerMemoria takes either 6400 samples a channel in four blocks or 4608
 * in three. Text3 holds the record number 1..6, kept in step with Combo1.
 */
#include "roq300/oscillography/frmler_osc_02.h"

#include "app/controles.h"
#include "core/conv.h"
#include "link/janelaregistros.h"
#include "platform/dialogs.h"
#include "roq300/calibration/oscilografia.h"

#include <QDir>
#include <QScopeGuard>
#include <cmath>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace controles;

namespace {
// The entry of record n (1..6) from the ten descriptor words of its slot.
QString entrada(int n, const std::vector<std::uint16_t>& d)
{
    // The first four words make the time, first word highest: 0x0001, 0x0002, 0x0003, 0x0004 give
    // 0x0001000200030004. A first word 0xFFFF, or fewer than four words, passes no time to linha.
    std::optional<quint64> t;
    if (d.size() >= 4 && d[0] != 0xFFFF)
        t = (quint64(d[0]) << 48) | (quint64(d[1]) << 32) | (quint64(d[2]) << 16) | quint64(d[3]);
    return QLatin1Char(' ') + Oscilografia::linha(n, t);
}
} // namespace

frmLer_Osc_02::frmLer_Osc_02(ProgramState& st) : TelaLeituraOsc(st, QStringLiteral("frmLer_Osc_02"))
{
    Command2->setVisible(false);
    Command1->setVisible(false);   // designed below the window's edge
    connect(Command5, &QPushButton::clicked, this, [this] { LerMemoria(6400); });
    connect(Command1, &QPushButton::clicked, this, [this] { LerMemoria(4608); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Ler_Header(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Both signals keep Text3 one above the current index; Combo1->clear() drops the index to -1,
    // so Text3 reads 0 until an entry is added.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Click(); });
}

void frmLer_Osc_02::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    tabela = OscillographyFile::Registro();
    abrirPorta();
    Ler_Header();
}

void frmLer_Osc_02::Combo1_Click()
{
    Text3->setText(QString::number(Combo1->currentIndex() + 1));
}

// An incomplete window, or one ending with the screen closing, counts as failed.
bool frmLer_Osc_02::lerLista(ResultadoJanela& r)
{
    r = JanelaRegistros(*link(), estado().endereco(), PedidoJanela::cabecalhoOscilografia());
    return r.completo() && !fechando();
}

bool frmLer_Osc_02::Ler_Header()
{
    if (fechando())
        return false;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    Combo1->clear();
    Label3->setText(QStringLiteral(" Lendo cabeçalho"));
    ResultadoJanela r;
    const bool ok = lerLista(r);
    if (!viva)
        return false;
    // The busy state ends before the result is checked, so a failed read leaves Combo1 empty with
    // the buttons usable.
    ocupar(false);
    if (!ok)
        return false;
    for (int n = 1; n <= 6; ++n) {
        Label3->setText(QString());
        // Record n's descriptor starts at word 500 + 10*(n - 1), so record 6 starts at 550. Each
        // entry becomes current, so a full list leaves the sixth selected and Text3 at 6.
        Combo1->addItem(entrada(n, r.registros(500 + 10 * (n - 1), 10)));
        Combo1->setCurrentIndex(n - 1);
    }
    return true;
}

bool frmLer_Osc_02::LerMemoria(int amostras)
{
    if (fechando())
        return false;
    const std::optional<int> numeroRegistro = numero(1, 6);
    if (!numeroRegistro)
        return false;
    const int n = *numeroRegistro;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    auto fim = qScopeGuard([&] {
        if (viva) {
            ocupar(false);
            ProgressBar1->setVisible(false);
        }
    });
    const int a = estado().endereco();
    const bool curta = amostras == 4608;
    tabela.cabecalho[50] = 20;
    tabela.cabecalho[51] = 32;

    if (!lerEscala() || !viva)
        return false;

    ResultadoJanela lista;
    const bool ok = lerLista(lista);
    if (!viva || !ok)
        return false;
    // Only six of the record's ten descriptor words are needed; they go to cabecalho[22..27] as
    // signed words.
    const std::vector<std::uint16_t> d = lista.registros(500 + 10 * (n - 1), 6);
    Label3->setText(QString());
    if (d.size() < 6 || d[0] == 0xFFFF)
        return false;   // an empty slot: nothing to read
    // This record's descriptor words, in either read-out, so that a file never
    // carries another recording's time, period or samples.
    for (int k = 0; k < 6; ++k)
        tabela.cabecalho[std::size_t(22 + k)] = std::int16_t(d[std::size_t(k)]);

    // Either way, a block is 16 reads of porLeitura words: 16*96 = 1536, and three blocks give
    // 4608; 16*100 = 1600, and four give 6400.
    const int blocoAmostras = curta ? 1536 : 1600;
    const int blocos = curta ? 3 : 4;
    const int porLeitura = curta ? 96 : 100;
    ProgressBar1->setRange(0, curta ? 300 : 400);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    int leituras = 0;
    // The same 16 register ranges serve every block; the block's first sample, b*blocoAmostras,
    // goes in the request instead.
    std::vector<BlocoRegistros> leiturasBloco;
    for (int k = 0; k < 16; ++k)
        leiturasBloco.push_back({500 + porLeitura * k, porLeitura});
    for (int c = 0; c < 6; ++c) {
        const int q = c < 3 ? 0 : 1;
        const int fase = c % 3 + 1;
        int linha = 0;
        for (int b = 0; b < blocos; ++b) {
            Label3->setText((q == 0 ? QStringLiteral("Lendo Tensão Fase ") : QStringLiteral("Lendo Corrente Fase "))
                            + QString::number(fase));
            Label1->setText(QString::number(120 * b));
            const ResultadoJanela r = JanelaRegistros(
                *link(), a, PedidoJanela::dadosOscilografia(q, n, fase, b * blocoAmostras, leiturasBloco));
            if (!viva || fechando() || !r.completo())
                return false;
            for (const ResultadoJanela::Bloco& bl : r.blocos) {
                // The status block carries no samples and does not advance the progress.
                if (bl.primeiro == janela::kStatus)
                    continue;
                // Sample k sits at reply bytes 3+2k (high) and 4+2k (low), read as signed: 0xFF,
                // 0x38 gives -200. linha runs on across blocks, so a channel fills rows 0..6399 or
                // 0..4607.
                for (int k = 0; k < bl.quantidade; ++k)
                    tabela.amostras[std::size_t(linha++)][std::size_t(c)]
                        = std::int16_t((std::uint8_t(bl.resposta[3 + 2 * k]) << 8) | std::uint8_t(bl.resposta[4 + 2 * k]));
                ProgressBar1->setValue(++leituras);
            }
        }
    }
    // After a short read-out, rows from 4608 up are zeroed, so an earlier long read-out's samples
    // do not reach the file.
    if (curta) {
        for (int row = 4608; row < OscillographyFile::kLinhas; ++row)
            tabela.amostras[std::size_t(row)] = OscillographyFile::Linha{};
    }
    ProgressBar1->setVisible(false);
    return salvar();
}

void frmLer_Osc_02::Command3_Click()
{
    if (!confirmar(QStringLiteral("Deseja disparar uma oscilografia ")))
        return;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    JanelaRegistros(*link(), estado().endereco(), PedidoJanela::dispararOscilografia());
    if (viva)
        ocupar(false);
}

// Here the record goes out as 1..6, taken from Text3; the erase reply is not checked.
void frmLer_Osc_02::Command2_Click()
{
    if (!confirmar(QStringLiteral("Deseja apagar oscilografia ") + Text3->text()))
        return;
    const std::optional<int> n = numero(1, 6);
    if (!n)
        return;
    const QPointer<frmLer_Osc_02> viva(this);
    ocupar(true);
    link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",65,10,") + QString::number(*n), 6);
    if (viva)
        ocupar(false);
}
