// The ROQ300 RS485 port screen against the simulated ROQ300.
#include "../roq300teste.h"

#include "roq300/config/frmroq300cnfsr.h"

using namespace roq300teste;
using Fim = frmROQ300CnfSr::Fim;

class PortaTeste : public Roq300Teste {
protected:
    frmROQ300CnfSr* abrirTela(int porta)
    {
        // The port number has to be set before opening, because the load uses it to pick which
        // record to read.
        st.gNrSerial = porta;
        tela = abrir<frmROQ300CnfSr>();
        return tela;
    }
    // Returns the index of the first checked baud box, or -1 when no box is checked.
    int marcada1()
    {
        for (std::size_t i = 0; i < tela->Option1.size(); ++i)
            if (tela->Option1[i]->isChecked())
                return int(i);
        return -1;
    }
    QPointer<frmROQ300CnfSr> tela;
};

TEST_F(PortaTeste, EachPortReadsItsRecord)
{
    struct Caso {
        int porta;
        int registro;
        const char* rotulo;
        int baud;
        const char* endereco;
        int formato;
        bool com38400;
    };
    // Each port reads a 4-byte record at its own register, 166, 208 or 170, and only port 1 offers
    // 38400.
    const Caso casos[] = {
        {1, 166, "RS485_1", 5, " 1", 3, true},
        {2, 208, "RS485_2", 4, " 300", 3, false},
        {3, 170, "RS485_3", 4, " 17", 1, false},
    };
    for (const Caso& c : casos) {
        inst().clearRecords();
        abrirTela(c.porta);
        ASSERT_EQ(ouvidos().size(), 1u);
        EXPECT_EQ(hex(ouvidos()[0].left(6)), hex(bytes({1, 67, 0, c.registro, 0, 4})));
        EXPECT_EQ(tela->Label1->text(), QString::fromLatin1(c.rotulo));
        EXPECT_EQ(marcada1(), c.baud);
        EXPECT_EQ(tela->txtEndInst->text(), QString::fromLatin1(c.endereco));
        EXPECT_TRUE(tela->Option2[std::size_t(c.formato)]->isChecked());
        EXPECT_EQ(tela->Option1[6]->isVisibleTo(tela), c.com38400);
        // The first baud box is hidden on every port.
        EXPECT_FALSE(tela->Option1[0]->isVisibleTo(tela));
        EXPECT_TRUE(tela->cmdConf->isEnabled());
        tela->close();
        flush();
    }
}

TEST_F(PortaTeste, ThePort2ExampleWritesAndAppliesAbout800msLater)
{
    abrirTela(2);
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Picks 9600, 8,n,1 and address 300, the values port 2 already holds.
    tela->Option1[4]->click();   // 9600
    tela->Option2[3]->click();   // 8,n,1
    tela->txtEndInst->setText(QStringLiteral("300"));
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    const auto o = ouvidos();
    ASSERT_EQ(o.size(), 2u);
    // The bytes 1 and 44 are the address 300, high byte first.
    EXPECT_EQ(hex(o[0]), hex(withCrc(bytes({1, 69, 0, 208, 0, 4, 5, 4, 1, 44}))));
    EXPECT_EQ(hex(o[1]), hex(withCrc(bytes({1, 72, 0, 0}))));
    // The apply frame comes 800 to 830 ms of virtual time after the write.
    const qint64 intervalo = inst().requests()[1].atMs - inst().requests()[0].atMs;
    EXPECT_GE(intervalo, 800);
    EXPECT_LE(intervalo, 830);
    EXPECT_EQ(diferencas(roq->aplicada, antes).toStdString(), std::string());   // the same values
    // The port address goes into gEndInst, while the bus address stays 1.
    EXPECT_TRUE(st.gEndereco == 1);
    EXPECT_TRUE(st.gEndInst == 300);
}

TEST_F(PortaTeste, AddressesOutsideThePortsRangeAreRefusedAndNeverStored)
{
    // Fills port 2's record at 0xD0 = 208 with 255s, so its address reads as 65535.
    inst().eeprom().replace(0xD0, 4, bytes({255, 255, 255, 255}));
    st.gEndInst = 9;
    abrirTela(2);
    // An address outside the port's range loads as an empty field with a message, gEndInst stays
    // 9, and code 255 checks no baud box.
    EXPECT_EQ(tela->txtEndInst->text(), QString());
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Msg082"));
    EXPECT_TRUE(st.gEndInst == 9);
    EXPECT_EQ(marcada1(), -1);
    // A code no option shows goes back unchanged with an accepted address.
    inst().clearRecords();
    // Port 2 accepts 65534 = 0xFFFE, and the unmatched codes are written back as 255.
    tela->txtEndInst->setText(QStringLiteral("65534"));
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(hex(ouvidos()[0].left(10)), hex(bytes({1, 69, 0, 208, 0, 4, 255, 255, 255, 254})));
    tela = nullptr;
    flush();

    abrirTela(1);
    inst().clearRecords();
    // On port 1, the texts 300, 0, a letter and a fraction are each refused as soon as they are
    // set, and the field is emptied.
    for (const char* texto : {"300", "0", "x", "1.5"}) {
        dlg->clear();
        tela->txtEndInst->setText(QString::fromLatin1(texto));
        EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Msg083")) << texto;
        EXPECT_EQ(tela->txtEndInst->text(), QString()) << texto;
    }
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(PortaTeste, ConfigureNeedsTheAccessWordAndAGoodRead)
{
    // The calibration access word leaves configure disabled; the configuration word enables it,
    // but only after a good read.
    senha("calibracao");
    abrirTela(1);
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    tela->close();
    flush();
    senha("configuracao");
    falhar(67, 166, mudo());
    abrirTela(1);
    EXPECT_TRUE(dlg->lastMsg().text.startsWith(QStringLiteral("Instrumento não responde InBufferCount")));
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusado);
}

TEST_F(PortaTeste, AnUnansweredWriteIsNotApplied)
{
    abrirTela(3);
    falhar(69, 170, mudo());
    inst().clearRecords();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Falhou);
    // Only the unanswered write was heard, with no apply frame after it.
    EXPECT_EQ(ouvidos().size(), 1u);
    EXPECT_EQ(inst().applyCount(), 0);
    EXPECT_TRUE(dlg->lastMsg().text.contains(QStringLiteral("endereço 170")));
    EXPECT_TRUE(tela->cmdConf->isEnabled());
}

TEST_F(PortaTeste, TheRs232QueryComesFirst)
{
    st.gTpCmn = 232;
    bus->remove(1);
    roq = Roq300Sim::persona(bus->add(9));
    st.gEndereco = 1;
    abrirTela(1);
    EXPECT_TRUE(st.gEndereco == 9);
    // On RS232 the address query goes out first, and the record read then uses the found address
    // 9.
    ASSERT_EQ(ouvidos(9).size(), 2u);
    EXPECT_EQ(hex(ouvidos(9)[1].left(6)), hex(bytes({9, 67, 0, 166, 0, 4})));
}
