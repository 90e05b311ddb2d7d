// The LYS144 screens at a shared address that is no instrument's: on line
// nothing goes out and each screen names the address; off line every
// recording screen records into the download file whatever the address; the
// restart broadcasts at address 0, and so does the factory image with its box.
#include "lysteste.h"
#include "enderecoinvalido.h"

#include "common/frmcnflysrs485.h"
#include "lys144/frmcnflys.h"
#include "lys144/frmcnfslv.h"
#include "lys144/frmdwld.h"
#include "lys144/frmindlys01.h"
#include "lys144/frmlyslpd.h"
#include "lys144/telasfabrica.h"

#include <QFile>

using namespace lysteste;
using enderecoinvalido::Caso;

class LysEnderecoTeste : public LysTeste {
protected:
    // A download file open for recording, as "Criar arquivo" leaves it.
    QString arquivoAberto(const char* nome)
    {
        const QString p = arquivo(nome);
        st.gModoDwl = 1;
        dwld = abrir<frmDwLd>();
        dlg->answerFile(p, 2);
        EXPECT_TRUE(dwld->Command1_Click());
        return p;
    }
    // The records of a finished file, each frame without its CRC.
    std::vector<std::string> registros(const QString& p)
    {
        if (dwld)
            dwld->Command2_Click();
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return {"<unreadable>"};
        const auto c = ArquivoDwl::verificar(f.readAll());
        if (!c)
            return {"<unsound>"};
        std::vector<std::string> out;
        for (const QByteArray& q : c->quadros)
            out.push_back(hex(q));
        return out;
    }
    // "Funções Master" filled in with 5, 4, 300, 500 and 10.
    static void funcoes(frmCnfLYS& t)
    {
        t.txtNrSlvRd->setText("5");
        t.txtNrAlSg->setText("4");
        t.txtTimeOut->setText("300");
        t.txtPollingTime->setText("500");
        t.txtDispTimer->setText("10");
    }
    QPointer<frmDwLd> dwld;
};

// Without a settings file the program starts at address 0 with the port not
// configured: exactly when a download file is made. The replay puts the
// address current then in front of each record, so the recorded address byte
// is never used: every recording screen records whatever the shared address,
// an address no byte holds as 0.
TEST_F(LysEnderecoTeste, OffLineEveryRecordingScreenRecordsWhateverTheAddress)
{
    senha("configuracao");
    struct Caso {
        const char* nome;
        std::function<bool()> gravar;   // true: the write was done
        bool fecha;                     // the screen closes after it
        std::vector<std::string> registros;
    };
    QPointer<Screen> tela;
    const std::vector<Caso> casos = {
        {"Funções Master",
         [&] {
             auto* t = abrir<frmCnfLYS>();
             tela = t;
             funcoes(*t);
             return t->cmdCnf_Click() == frmCnfLYS::Fim::Escrito;
         },
         true,
         {"00 45 00 05 00 06 05 04 01 2c 01 f4", "00 45 00 11 00 01 0a"}},
        {"Configurar Slave",
         [&] {
             auto* t = abrir<frmCnfSlv>();
             tela = t;
             t->cmbNrSlv->setCurrentIndex(1);
             t->txtEndSlv->setText("7");
             t->Option1[1]->click();
             t->txtTAG->setText("Alimentador 2");
             return t->cmdCnf_Click() == frmCnfSlv::Fim::Escrito;
         },
         false,
         {"00 45 00 2a 00 0c 00 0a 00 0a 02 58 00 05 00 07 00 01",
          "00 45 01 d3 00 10 41 6c 69 6d 65 6e 74 61 64 6f 72 20 32 20 20 20"}},
        {"Loop do Display",
         [&] {
             st.gLpNrEtp = 0;
             auto* t = abrir<frmLYSLpD>();
             tela = t;
             t->cmbFs[0]->setCurrentIndex(4);
             t->cmbFs[1]->setCurrentIndex(5);
             t->cmbFs[2]->setCurrentIndex(6);
             t->cmdIncl->click();
             return t->cmdCfg_Click() == frmLYSLpD::Fim::Escrito;
         },
         true,
         {"00 45 01 92 00 10 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "00 45 01 a2 00 10 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
          "00 45 01 b2 00 10 06 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "00 45 01 c2 00 01 00"}},
        {"RS485 1",
         [&] {
             auto* t = abrir<frmCnfLYSRS485_1>();
             tela = t;
             t->optBaudRate[1]->click();
             t->optFrmByte[0]->click();
             t->txtEndInst->setText("12");
             return t->cmdCnf_Click() == frmCnfLYSRS485::Fim::Escrito;
         },
         true,
         {"00 45 00 0b 00 03 01 00 0c"}},
    };
    st.gPrtCnf = 0;
    int n = 0;
    for (const Caso& c : casos) {
        for (const int a : {0, 256, 257}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QString::fromUtf8(c.nome)).arg(a).toStdString());
            st.gEndereco = a;
            dlg->clear();
            const QString p = arquivoAberto(QString::number(++n).toLatin1() + ".dwl");
            EXPECT_TRUE(c.gravar());
            flush();
            EXPECT_EQ(tela.isNull(), c.fecha);
            EXPECT_TRUE(dlg->msgTexts().isEmpty()) << dlg->msgTexts().join('\n').toStdString();
            EXPECT_EQ(registros(p), c.registros);
            EXPECT_TRUE(bus->exchanges().empty());
            enderecoinvalido::fecharTelas(st, vc.clock);
        }
    }
}

// On line every screen that reads or writes sends nothing to an address that
// is no instrument's and names it; the download refuses it with its message.
TEST_F(LysEnderecoTeste, OnLineNothingGoesOutAndTheAddressIsNamed)
{
    senha("fabrica");
    const std::vector<Caso> casos = {
        {"Funções Master",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfLYS>();
             funcoes(*t);
             EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYS::Fim::Parou);
             return t;
         }},
        {"Configurar Slave",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfSlv>();
             t->txtEndSlv->setText("7");
             EXPECT_EQ(t->cmdCnf_Click(), frmCnfSlv::Fim::Parou);
             return t;
         }},
        {"Loop do Display",
         [&]() -> QWidget* {
             auto* t = abrir<frmLYSLpD>();
             EXPECT_FALSE(t->cmdCfg->isEnabled());   // nothing was read
             return t;
         }},
        {"RS485 2",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfLYSRS485_2>();
             t->optBaudRate[0]->click();
             t->optFrmByte[0]->click();
             t->txtEndInst->setText("12");
             EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSRS485::Fim::Parou);
             return t;
         }},
        {"Indicação",
         [&]() -> QWidget* {
             auto* t = abrir<frmIndLYS01>();
             vc.clock.advance(3000);   // the first polls
             return t;
         }},
        {"Pré-configuração sem a caixa",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfLYSPre>();
             EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Parou);
             EXPECT_EQ(t->statusPanel(1), enderecoinvalido::textoEndereco(st.endereco()) + "- quadro 1 de 5");
             return t;
         }},
        {"Número de série: configurar",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfLYSNrS>();
             EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSNrS::Fim::Parou);
             return t;
         }},
        {"Número de série: ler",
         [&]() -> QWidget* {
             auto* t = abrir<frmCnfLYSNrS>();
             EXPECT_FALSE(t->Command1_Click());
             return t;
         }},
        {"Download", [&]() -> QWidget* {
             st.gPrtCnf = 0;
             const QString p = arquivoAberto("d.dwl");
             st.recorder->Slv_Dd(withCrc(bytes({9, 69, 0, 17, 0, 1, 60})));
             dwld->Command2_Click();
             st.gPrtCnf = 1;
             dwld->close();
             flush();
             st.gModoDwl = 2;
             auto* t = abrir<frmDwLd>();
             t->aplicarModo();
             dlg->answerFile(p, 2);
             EXPECT_TRUE(t->Command3_Click());
             EXPECT_EQ(t->Command4_Click(), frmDwLd::Fim::Recusado);
             return t;
         }, QStringLiteral("Msg083")},
    };
    enderecoinvalido::conferir(casos, st, *bus, dlg.service, vc.clock);
}

// "Reiniciar" at the shared address 0 is a broadcast: every master on the
// line restarts. An address no byte holds restarts nothing and is named.
TEST_F(LysEnderecoTeste, TheRestartBroadcastsAtAddressZeroOnly)
{
    SimInstrument& outro = bus->add(2);
    st.gEndereco = 0;
    QPointer<frmCnfLYSRinc> t = abrir<frmCnfLYSRinc>();
    t->cmdCnf_Click();
    flush();
    EXPECT_FALSE(t);
    ASSERT_EQ(bus->exchanges().size(), 1u);
    EXPECT_EQ(hex(bus->exchanges()[0].request), "00 48 01 86");
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(outro.applyCount(), 1);
    EXPECT_TRUE(dlg->msgTexts().isEmpty());

    for (const int a : {256, 257}) {
        SCOPED_TRACE(a);
        st.gEndereco = a;
        bus->clearExchanges();
        dlg->clear();
        t = abrir<frmCnfLYSRinc>();
        t->cmdCnf_Click();
        flush();
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(bus->exchanges().empty());
        EXPECT_EQ(dlg->msgTexts(), QStringList{QStringLiteral("Endereço do instrumento inválido: %1").arg(a)});
        EXPECT_EQ(t->statusPanel(1), QStringLiteral("Endereço do instrumento inválido: %1").arg(a));
        t->close();
        flush();
    }
    EXPECT_EQ(inst().applyCount(), 1);
    EXPECT_EQ(outro.applyCount(), 1);
}

// With its box ticked the factory image goes to every master, whatever the
// shared address.
TEST_F(LysEnderecoTeste, TheFactoryImageWithItsBoxBroadcastsAtAddressZero)
{
    SimInstrument& outro = bus->add(2);
    st.gEndereco = 0;
    QPointer<frmCnfLYSPre> t = abrir<frmCnfLYSPre>();
    t->Check1->setChecked(true);
    EXPECT_EQ(t->cmdCnf_Click(), frmCnfLYSPre::Fim::Escrito);
    const auto& e = bus->exchanges();
    ASSERT_EQ(e.size(), 5u);
    const char* cab[5] = {"00 45 00 00 00 c8", "00 45 00 c8 00 c8", "00 45 01 90 00 c8", "00 45 02 58 00 c8",
                          "00 45 03 20 00 96"};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(hex(e[k].request.left(6)), cab[k]);
        EXPECT_TRUE(e[k].reply.isEmpty());
    }
    EXPECT_EQ(hex(inst().eeprom().left(SimLys144::kMemoria)), hex(SimLys144::memoriaFabrica()));
    EXPECT_EQ(hex(outro.eeprom().left(SimLys144::kMemoria)), hex(SimLys144::memoriaFabrica()));
}
