/*
 * Screen that edits one entry of the LYS144 master's slave table and its tag. carregar fills the
 * slave list once, from the read slave count when on line, and then reads the first slave.
 * Choosing another slave calls cmbNrSlv_Change, which reads at once or, while an exchange runs,
 * sets pendente_ so that lerEscravo reads it when its pass ends. cmdCnf_Click writes the entry and
 * then the tag. ocupado_ marks a running exchange and keeps the button disabled; carregado_ stays
 * false until the list is built.
 */
#include "lys144/frmcnfslv.h"

#include "app/controles.h"
#include "common/mestrelogica.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using Mestre::kEscravos;

frmCnfSlv::frmCnfSlv(ProgramState& st) : TelaGravacao(st, QStringLiteral("frmCnfSlv"), Mestre::kEsperaConfigMs)
{
    setWindowTitle(QStringLiteral("Configurar Slave"));
    auto* central = new QWidget(this);
    cmbNrSlv = controles::nomear(new QComboBox(central), QStringLiteral("cmbNrSlv"));
    cmbNrSlv->setEditable(false);
    lblNrSlvRd = controles::rotulo(QStringLiteral("lblNrSlvRd"), QString(), central);
    // These defaults stay shown until a read entry replaces them.
    txtRTC = controles::nomear(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("txtRTC"));
    txtRTP = controles::nomear(new QLineEdit(QStringLiteral("1"), central), QStringLiteral("txtRTP"));
    txtUsec = controles::nomear(new QLineEdit(QStringLiteral("600"), central), QStringLiteral("txtUsec"));
    txtIsec = controles::nomear(new QLineEdit(QStringLiteral("5"), central), QStringLiteral("txtIsec"));
    txtEndSlv = controles::nomear(new QLineEdit(central), QStringLiteral("txtEndSlv"));
    txtTAG = controles::nomear(new QLineEdit(central), QStringLiteral("txtTAG"));
    Frame1 = controles::nomear(new QGroupBox(QStringLiteral("Tipo de Slave"), central), QStringLiteral("Frame1"));
    Option1[0] = controles::opcao(QStringLiteral("Option1"), 0, QStringLiteral("ROQ30,  300"), Frame1);
    Option1[1] = controles::opcao(QStringLiteral("Option1"), 1, QStringLiteral("WEX600"), Frame1);
    auto* lf = new QVBoxLayout(Frame1);
    lf->addWidget(Option1[0]);
    lf->addWidget(Option1[1]);
    cmdCnf = controles::nomear(new QPushButton(QStringLiteral("Configurar"), central), QStringLiteral("cmdCnf"));
    cmdFch = controles::nomear(new QPushButton(QStringLiteral("&Fechar"), central), QStringLiteral("cmdFch"));

    auto* g = new QGridLayout;
    int row = 0;
    g->addWidget(controles::rotulo(QStringLiteral("lblNrSlv"), QStringLiteral("Número do Slave"), central), row, 0);
    g->addWidget(cmbNrSlv, row++, 1);
    g->addWidget(controles::rotulo(QStringLiteral("lblSlvRd"), QStringLiteral("Número de Slaves na Rede"), central),
                 row, 0);
    g->addWidget(lblNrSlvRd, row++, 1);
    g->addWidget(controles::rotulo(QStringLiteral("lblEndSlv"), QStringLiteral("Endereço do Slave"), central), row, 0);
    g->addWidget(txtEndSlv, row++, 1);
    g->addWidget(Frame1, row++, 0, 1, 2);
    const char* nomes[4] = {"RTC", "RTP", "Usec", "Isec"};
    QLineEdit* caixas[4] = {txtRTC, txtRTP, txtUsec, txtIsec};
    for (int i = 0; i < 4; ++i) {
        // Labels are kept in rotulos_ so mostrarCampos can hide them with their boxes.
        rotulos_[std::size_t(i)] = controles::rotulo(QStringLiteral("lbl%1").arg(QLatin1String(nomes[i])),
                                                      QLatin1String(nomes[i]), central);
        g->addWidget(rotulos_[std::size_t(i)], row, 0);
        g->addWidget(caixas[i], row++, 1);
    }
    g->addWidget(controles::rotulo(QStringLiteral("lblTAG"), QStringLiteral("TAG "), central), row, 0);
    g->addWidget(txtTAG, row++, 1);
    auto* lay = new QVBoxLayout(central);
    lay->addLayout(g);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cmdCnf);
    botoes->addWidget(cmdFch);
    lay->addLayout(botoes);
    setCentralWidget(central);

    connect(cmbNrSlv, &QComboBox::currentIndexChanged, this, [this] { cmbNrSlv_Change(); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled also fires for the button being unchecked; only the newly checked one acts.
            if (on)
                Option1_Click(i);
        });
    connect(cmdCnf, &QPushButton::clicked, this, [this] { cmdCnf_Click(); });
    connect(cmdFch, &QPushButton::clicked, this, [this] { close(); });
}

int frmCnfSlv::escravo() const
{
    // An empty list gives index -1 and so slave 1.
    return qBound(1, cmbNrSlv->currentIndex() + 1, kEscravos);
}

void frmCnfSlv::carregar()
{
    QDir::setCurrent(estado().gDirInicial);
    // Without a good count read the list offers 1 to kEscravos.
    int c = kEscravos;
    if (abrirSeConfigurada()) {
        ocupado_ = true;
        cmdCnf->setEnabled(false);
        const bool ok = ler(Mestre::leituraContagem(enderecoQuadro()), 25);
        if (fechando())
            return;
        ocupado_ = false;
        cmdCnf->setEnabled(true);
        if (ok) {
            // The count is memory byte 5, at reply byte 8.
            const int lido = std::uint8_t(link()->resposta()[3 + 5]);
            lblNrSlvRd->setText(QString::number(lido));
            // The label shows the raw count and the list a clamped one: a count of 0 still lists
            // slave 1.
            c = qBound(1, lido, kEscravos);
        }
    }
    // The list is built once; its items are the slave numbers.
    {
        // Blocking signals keeps filling and selecting from reading a slave per item.
        const QSignalBlocker b(cmbNrSlv);
        for (int i = 1; i <= c; ++i)
            cmbNrSlv->addItem(QString::number(i));
        cmbNrSlv->setCurrentIndex(0);
    }
    carregado_ = true;
    if (online())
        lerEscravo();
}

void frmCnfSlv::cmbNrSlv_Change()
{
    if (!carregado_ || !online() || fechando())
        return;
    if (ocupado_) {
        pendente_ = true;   // read when the exchange under way ends
        return;
    }
    lerEscravo();
}

void frmCnfSlv::lerEscravo()
{
    ocupado_ = true;
    cmdCnf->setEnabled(false);
    // Each pass reads the slave chosen at its start; a choice made during a read sets pendente_
    // again.
    do {
        pendente_ = false;
        const int n = escravo();
        const int a = enderecoQuadro();
        if (ler(Mestre::leituraEntrada(a, n), 30)) {
            const Mestre::Entrada e = Mestre::lerEntrada(link()->resposta());
            txtEndSlv->setText(QString::number(e.endereco));
            txtRTP->setText(Mestre::textoRazao(e.rtp10));
            txtRTC->setText(Mestre::textoRazao(e.rtc10));
            txtUsec->setText(QString::number(e.usec));
            txtIsec->setText(QString::number(e.isec));
            // Any other type code leaves the radio buttons as they were.
            if (e.tipo == 0 || e.tipo == 1)
                Option1[std::size_t(e.tipo)]->setChecked(true);
        }
        // Returning while closing leaves ocupado_ set and the button disabled.
        if (fechando())
            return;
        // continue in a do-while goes to the loop test, which repeats the pass for the new slave
        // and skips this slave's tag.
        if (pendente_)
            continue;   // another slave was chosen meanwhile: its entry first
        const bool ok = ler(Mestre::leituraTag(a, n), 25);
        if (fechando())
            return;
        if (pendente_)
            continue;
        // Cleared first, so a failed tag read leaves the box empty, while a failed entry read
        // leaves the old values.
        txtTAG->clear();
        if (ok)
            txtTAG->setText(Mestre::textoTag(link()->resposta().mid(3, Mestre::kBytesTag)));
    } while (pendente_ && !fechando());
    ocupado_ = false;
    cmdCnf->setEnabled(true);
}

void frmCnfSlv::Option1_Click(int i)
{
    // The four RTC, RTP, Usec and Isec fields show for WEX600 and hide for the ROQ option.
    mostrarCampos(i == 1);
}

void frmCnfSlv::mostrarCampos(bool visiveis)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtRTC, txtRTP, txtUsec, txtIsec})
        w->setVisible(visiveis);
    for (QLabel* l : rotulos_)
        l->setVisible(visiveis);
}

frmCnfSlv::Fim frmCnfSlv::cmdCnf_Click()
{
    if (ocupado_ || fechando())
        return Fim::Ocupada;
    // The 10 puts RTC and RTP in tenths; with a 0..65535 word that bounds them at 6553.5.
    const auto rtc = Mestre::palavra(txtRTC->text(), 10);
    const auto rtp = Mestre::palavra(txtRTP->text(), 10);
    const auto usec = Mestre::palavra(txtUsec->text());
    const auto isec = Mestre::palavra(txtIsec->text());
    const auto end = Mestre::palavra(txtEndSlv->text());
    // One bad field refuses them all; no box is cleared.
    if (!rtc || !rtp || !usec || !isec || !end) {
        DialogService::instance().msgBox(text(QStringLiteral("Msg087")), MsgButtons::OK, MsgIcon::Critical,
                                         text(QStringLiteral("Msg082")), this);
        return Fim::Recusado;
    }
    // Type 0 needs the first option checked; anything else, including no choice, is WEX600 (1).
    Mestre::Entrada e{*rtc, *rtp, *usec, *isec, *end, Option1[0]->isChecked() ? 0 : 1};
    const int n = escravo();
    const QString tag = txtTAG->text();
    ocupado_ = true;
    cmdCnf->setEnabled(false);
    const int a = enderecoQuadro();
    // The tag goes only after the entry was acknowledged.
    const bool ok = escrever(Mestre::escritaEntrada(a, n, e)) && escrever(Mestre::escritaTag(a, n, tag));
    if (fechando())
        return Fim::Fechada;
    ocupado_ = false;
    cmdCnf->setEnabled(true);
    // A slave chosen during the writes is read now, refilling the boxes from that slave's entry.
    if (pendente_)
        lerEscravo();
    // Unlike the LYS screen, this screen stays open after a good write.
    return ok ? Fim::Escrito : Fim::Parou;
}
