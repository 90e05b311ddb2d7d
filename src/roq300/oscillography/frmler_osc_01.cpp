/*
 * Reads the ROQ300's recorded oscillographies one slot at a time over the serial link. The header
 * read fills Combo1 with the six slots, both on opening and on Command4. The memory read takes the
 * scale block, then the slot's 16 header words, then each of six channels' samples in chunks into
 * tabela, which salvar writes out. Each action runs between ocupar(true) and ocupar(false), and
 * after each link call a QPointer tells whether the screen still exists.
 */
#include "roq300/oscillography/frmler_osc_01.h"

#include "core/conv.h"
#include "link/frame.h"
#include "roq300/calibration/oscilografia.h"
#include "roq300/oscillography/respostaosc.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>

namespace {
constexpr int kEnvios = 4;
} // namespace

frmLer_Osc_01::frmLer_Osc_01(ProgramState& st) : TelaLeituraOsc(st, QStringLiteral("frmLer_Osc_01"))
{
    Command5->setVisible(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Ler_Header(); });
    // Only a click on an entry sets the slot.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { Text3->setText(QString::number(i)); });
}

void frmLer_Osc_01::carregar()
{
    if (!estado().gDirInicial.isEmpty())
        QDir::setCurrent(estado().gDirInicial);
    tabela = OscillographyFile::Registro();
    abrirPorta();
    Ler_Header();
}

// A closing screen counts as no reply, so callers stop before touching widgets.
std::optional<std::array<std::uint16_t, 16>> frmLer_Osc_01::cabecalho(int slot)
{
    const QString pedido = conv::str(estado().endereco()) + QStringLiteral(",65,09,") + QString::number(slot);
    if (!link()->TxRx(pedido, RespostaOsc::kBytesCabecalho) || fechando())
        return std::nullopt;
    return RespostaOsc::cabecalho(link()->resposta());
}

// The first slot without a reply ends the list, so Combo1 may hold fewer than six entries. Each
// added entry becomes current and goes to Text3, so a full list leaves slot 5 selected.
bool frmLer_Osc_01::Ler_Header()
{
    if (fechando())
        return false;
    const QPointer<frmLer_Osc_01> viva(this);
    ocupar(true);
    auto fim = qScopeGuard([&] {
        if (viva)
            ocupar(false);
    });
    Combo1->clear();
    Label3->setText(QStringLiteral(" Lendo cabeçario"));
    for (int n = 0; n < 6; ++n) {
        const auto w = cabecalho(n);
        if (!viva || !w)
            return false;
        Label3->setText(QString());
        Combo1->addItem(QLatin1Char(' ') + Oscilografia::linha(n, RespostaOsc::gatilho(*w)));
        Combo1->setCurrentIndex(n);
        Text3->setText(QString::number(n));
    }
    return true;
}

bool frmLer_Osc_01::Command1_Click()
{
    if (fechando())
        return false;
    const std::optional<int> slot = numero(0, 5);
    if (!slot)
        return false;
    const QPointer<frmLer_Osc_01> viva(this);
    ocupar(true);
    auto fim = qScopeGuard([&] {
        if (viva) {
            ocupar(false);
            ProgressBar1->setVisible(false);
        }
    });
    tabela.cabecalho[50] = 20;
    tabela.cabecalho[51] = 32;
    if (!lerEscala() || !viva)
        return false;
    Label3->setText(QStringLiteral(" Lendo cabeçario"));
    const auto w = cabecalho(*slot);
    if (!viva || !w)
        return false;
    // Header words land in cabecalho[20..35] as signed values, so a first word 0xFFFF reads -1 and
    // marks an empty slot.
    for (int i = 0; i < 16; ++i)
        tabela.cabecalho[std::size_t(20 + i)] = std::int16_t((*w)[std::size_t(i)]);
    Label3->setText(QString());
    if (tabela.cabecalho[20] == -1) {
        Label3->setText(QStringLiteral("Não possui oscilografia "));
        return false;
    }

    // Empty, and refused by the link, where no byte holds the address.
    const std::optional<std::uint8_t> a = byteEndereco(estado().endereco());
    int pedacos = 0;
    // The range is the chunk count: 6400/120 is 53 in integer division, and a channel takes 54
    // chunks (53 of 120, one of 40), so 6 + 6*53 = 6*54 = 324.
    ProgressBar1->setRange(0, 6 + 6 * (kAmostras / kPedaco));
    ProgressBar1->setVisible(true);
    for (int c = 0; c < 6; ++c) {
        // c = 4 gives q = 1 and fase = 1, shown as current phase 2.
        const int q = c / 3;
        const int fase = c % 3;
        int offset = 0;
        int restante = kAmostras;
        int n = kPedaco;
        while (restante > 0) {
            Label3->setText((q == 0 ? QStringLiteral("Lendo Tensão Fase ") : QStringLiteral("Lendo Corrente Fase "))
                            + QString::number(fase + 1));
            ProgressBar1->setValue(pedacos);
            // After 53 chunks, offset is 6360 and restante 40, so the last chunk asks for 40
            // samples.
            if (restante < n)
                n = restante;
            restante -= n;
            Label1->setText(QString::number(offset));
            // [a, 65, 8, q, ph, slot, offset high, low, count, 0]
            QByteArray pedido;
            // The offset goes high byte first: 6360 gives 24 and 216.
            if (a)
                for (int b : {int(*a), 65, 8, q, fase, *slot, offset / 256, offset % 256, n, 0})
                    pedido.append(char(std::uint8_t(b)));
            bool ok = false;
            // A failed send or a closing screen abandons the read-out with no file.
            for (int envio = 1;; ++envio) {
                if (link()->TxBytes(pedido) != LinkSerial::TxResult::Sent)
                    return false;
                ok = link()->RxFr(RespostaOsc::bytesAmostras(n));
                if (!viva || fechando())
                    return false;
                if (envio >= kEnvios)
                    return false;   // the fourth sending ends the read-out
                if (ok)
                    break;
            }
            RespostaOsc::amostras(link()->resposta(), n, offset, c, tabela);
            offset += n;
            ++pedacos;
        }
    }
    ProgressBar1->setVisible(false);
    // Reached only when all 324 chunks came; the result is salvar's.
    return salvar();
}

// The reply, given 6 bytes, is not checked; a slot outside 0..5 sends nothing.
void frmLer_Osc_01::Command2_Click()
{
    if (!confirmar(QStringLiteral("Deseja apagar oscilografia ") + Text3->text()))
        return;
    const std::optional<int> slot = numero(0, 5);
    if (!slot)
        return;
    const QPointer<frmLer_Osc_01> viva(this);
    ocupar(true);
    link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",65,10,") + QString::number(*slot), 6);
    if (viva)
        ocupar(false);
}

void frmLer_Osc_01::Command3_Click()
{
    if (!confirmar(QStringLiteral("Deseja disparar uma oscilografia ")))
        return;
    const QPointer<frmLer_Osc_01> viva(this);
    ocupar(true);
    link()->TxRx(conv::str(estado().endereco()) + QStringLiteral(",65,30,05"), 6);
    if (viva)
        ocupar(false);
}
