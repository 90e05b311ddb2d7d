// The KAV SA RS485 screen against the simulated KAV SA.
#include "../kavsateste.h"

#include "kavsa/config/frmkavcnfsr.h"

using namespace kavsateste;
using Fim = frmKAVCnfSr::Fim;

// The guarded pointer shows whether the screen has closed itself after a write.
class FrmKavCnfSr : public KavSaTeste {
protected:
    frmKAVCnfSr* abrirTela()
    {
        tela = abrir<frmKAVCnfSr>();
        return tela;
    }
    QPointer<frmKAVCnfSr> tela;
};

// Opening reads four bytes from 166 (0x00A6) with function 67: speed code, parity code and a
// two-byte instrument address. Each code is its option's index plus one, as the writes below show,
// so stored 6 and 3 select Option1[5] and Option2[2].
TEST_F(FrmKavCnfSr, LoadingShowsTheRecordAndTheCaptions)
{
    abrirTela();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Msg207"));
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("RS485_1"));
    EXPECT_EQ(tela->Label2->text(), QStringLiteral("Msg121"));
    EXPECT_EQ(tela->cmdFch->text(), QStringLiteral("Msg073"));
    EXPECT_EQ(tela->Option2[0]->text(), QStringLiteral("8,n,2  -  Msg203  2 Stop Bit"));
    EXPECT_EQ(tela->Option2[3]->text(), QStringLiteral("8,n,1  -  Msg203  1 Stop Bit"));
    EXPECT_TRUE(tela->Option1[5]->isChecked());   // 19200
    EXPECT_TRUE(tela->Option2[2]->isChecked());   // odd parity
    EXPECT_FALSE(tela->Option1[6]->isHidden());   // 38400 offered
    EXPECT_TRUE(tela->Option1[3]->isHidden());
    EXPECT_EQ(tela->txtEndInst->text(), QStringLiteral("1"));
    EXPECT_EQ(st.gEndInst.toNumber(), 1);
    EXPECT_EQ(hex(ouvidos()[0]), hex(withCrc(bytes({1, 67, 0, 166, 0, 4}))));
}

// With nothing changed the record goes back as read: 06 03 for the options and 00 01 for address
// 1. Function 72 then applies it after at least 800 ms, still within a second of the click.
TEST_F(FrmKavCnfSr, ConfigureWithoutChangesWritesTheRecordThenApplies)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    const qint64 t0 = Clock::instance().nowMs();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    const auto& r = inst().requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(hex(r[0].frame), "01 46 00 a6 00 04 06 03 00 01 3d 23");
    EXPECT_EQ(hex(r[1].frame), hex(withCrc(bytes({1, 72, 0, 0}))));
    EXPECT_GE(r[1].atMs - r[0].atMs, 800);
    EXPECT_LT(r[1].atMs - t0, 1000);
    EXPECT_EQ(diferencas(aplicada(), antes), "");
    // The program's own settings do not follow the instrument.
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    EXPECT_EQ(st.gParCom.toText(), QStringLiteral("9600,n,8,2"));
    flush();
    EXPECT_TRUE(tela.isNull());
}

// With gNrSerial at 2, the address 300 draws no message. Option1[6] and Option2[1] write codes 7
// and 2, and 300 goes high byte first as 1 and 44, since 1·256+44 = 300. gEndInst follows the box,
// gEndereco does not.
TEST_F(FrmKavCnfSr, NewSettingsAreWrittenAndTheAddressChecked)
{
    st.gNrSerial = 2;
    abrirTela();
    const QByteArray antes = inst().eeprom();
    tela->Option1[6]->click();
    tela->Option2[1]->click();
    tela->txtEndInst->setText(QStringLiteral("300"));
    EXPECT_EQ(dlg.service.count(DialogCall::Kind::Msg), 0);
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{166, 7}, {167, 2}, {168, 1}, {169, 44}})), "");
    EXPECT_EQ(st.gEndInst.toNumber(), 300);
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
}

// With the fixture's settings 300 and 0 are refused, and so is text starting with a letter, while
// 17a is taken. Each refusal shows Msg083 under Msg082 and empties the box.
TEST_F(FrmKavCnfSr, AddressesOutOfRangeAreRefused)
{
    abrirTela();
    struct Caso {
        const char* texto;
        bool recusado;
    };
    const Caso casos[] = {{"300", true}, {"255", false}, {"0", true}, {"x1", true}, {"17a", false}};
    for (const Caso& c : casos) {
        dlg.service.clear();
        tela->txtEndInst->setText(QString::fromLatin1(c.texto));
        EXPECT_EQ(dlg.service.count(DialogCall::Kind::Msg), c.recusado ? 1 : 0) << c.texto;
        if (c.recusado) {
            EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral("Msg083"));
            EXPECT_EQ(dlg.service.lastMsg().title, QStringLiteral("Msg082"));
            EXPECT_TRUE(tela->txtEndInst->text().isEmpty()) << c.texto;
        }
    }
    // An emptied box is checked again by "Configurar": nothing is sent.
    tela->txtEndInst->setText(QStringLiteral("300"));
    inst().clearRecords();
    dlg.service.clear();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Recusado);
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_TRUE(ouvidos().empty());
}

// An address of 0 read from memory gets the same refusal and an empty box.
TEST_F(FrmKavCnfSr, AnAddressOf0ReadIsRefusedAtLoad)
{
    inst().eeprom()[169] = 0;
    abrirTela();
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral("Msg083"));
    EXPECT_TRUE(tela->txtEndInst->text().isEmpty());
}

// Code 4 belongs to Option1[3], which is hidden, so no speed button is checked. The write still
// sends the stored code, so memory is unchanged.
TEST_F(FrmKavCnfSr, ACodeWithoutAnOptionIsWrittenBack)
{
    inst().eeprom()[166] = 4;
    abrirTela();
    for (QRadioButton* o : tela->Option1)
        EXPECT_FALSE(o->isChecked());
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(diferencas(aplicada(), antes), "");
}

// Over RS232 the screen talks to address 1 and resets gEndereco from 9 to 1, and the read still
// succeeds.
TEST_F(FrmKavCnfSr, Rs232ReadsAndWritesThroughAddress1)
{
    inst().setAddress(1);
    st.gTpCmn = 232;
    st.gEndereco = 9;
    abrirTela();
    EXPECT_EQ(st.gEndereco.toNumber(), 1);
    EXPECT_TRUE(tela->Option1[5]->isChecked());
}

// Only fabrica and configuracao enable Configure, and a null word means none was given. The read
// takes place for every word.
TEST_F(FrmKavCnfSr, AccessWords)
{
    for (const char* nome : {"fabrica", "configuracao", "calibracao", static_cast<const char*>(nullptr)}) {
        senha(nome);
        abrirTela();
        const bool ok = nome && (QLatin1String(nome) == QLatin1String("fabrica") || QLatin1String(nome) == QLatin1String("configuracao"));
        EXPECT_EQ(tela->cmdConf->isEnabled(), ok) << (nome ? nome : "none");
        EXPECT_TRUE(tela->Option1[5]->isChecked());   // the reading takes place
        tela->close();
        flush();
    }
}

// After a silent read, Configure waits until both a speed and a parity button are chosen. Options
// 4 and 3 then write codes 5 and 4, and address 5 changes only its low byte, 169.
TEST_F(FrmKavCnfSr, AFailedReadNeedsBothOptions)
{
    falhar(67, -1, mudo());
    abrirTela();
    EXPECT_EQ(dlg.service.lastMsg().text, QStringLiteral("Instrumento não responde InBufferCount  0"));
    EXPECT_EQ(dlg.service.lastMsg().title, QStringLiteral("Aviso"));
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    tela->Option1[4]->click();
    EXPECT_FALSE(tela->cmdConf->isEnabled());
    tela->Option2[3]->click();
    EXPECT_TRUE(tela->cmdConf->isEnabled());
    tela->txtEndInst->setText(QStringLiteral("5"));
    const QByteArray antes = inst().eeprom();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Configurado);
    EXPECT_EQ(diferencas(aplicada(), com(antes, {{166, 5}, {167, 4}, {169, 5}})), "");
}

// The write fails only after at least 5 s of waiting. Its message names address 166, nothing is
// applied, and Configure stays enabled for another try.
TEST_F(FrmKavCnfSr, AnUnacknowledgedWriteIsNotApplied)
{
    abrirTela();
    const QByteArray antes = inst().eeprom();
    KavSaSim::naoConfirmar(inst(), kav, 1);
    inst().clearRecords();
    const qint64 t0 = Clock::instance().nowMs();
    EXPECT_EQ(tela->cmdConf_Click(), Fim::Falhou);
    EXPECT_GE(Clock::instance().nowMs() - t0, 5000);
    EXPECT_TRUE(dlg.service.lastMsg().text.contains(QStringLiteral("166")));
    EXPECT_TRUE(ouvidosFn(72).empty());
    EXPECT_EQ(aplicada(), antes);
    flush();
    ASSERT_FALSE(tela.isNull());
    EXPECT_TRUE(tela->cmdConf->isEnabled());
}
