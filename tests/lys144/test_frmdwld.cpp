// The download-file screen: creating a file, opening one and sending it to a
// simulated LYS144, in virtual time.
#include "lysteste.h"

#include "lys144/frmdwld.h"

#include <QDir>
#include <QFile>

using namespace lysteste;
using Fim = frmDwLd::Fim;

namespace {
const QByteArray kPorta1 = bytes({9, 69, 0, 11, 0, 3, 2, 1, 5});
const QByteArray kTimer = bytes({9, 69, 0, 17, 0, 1, 60});
const QByteArray kLoopN = bytes({9, 69, 1, 194, 0, 1, 2});
} // namespace

class DwLdTeste : public LysTeste {
protected:
    frmDwLd* abrirModo(int modo)
    {
        st.gModoDwl = modo;
        tela = abrir<frmDwLd>();
        tela->aplicarModo();
        return tela;
    }
    // Records three configuration writes into a new file (off line).
    QString gravar(const char* nome = "x.dwl")
    {
        const QString p = arquivo(nome);
        abrirModo(1);
        // answerFile scripts the next file dialog to return p with filter index 2, which is the
        // "*.dwl" entry of the filter string checked in the next test.
        dlg->answerFile(p, 2);
        EXPECT_TRUE(tela->Command1_Click());
        for (const QByteArray& q : {kPorta1, kTimer, kLoopN})
            st.recorder->Slv_Dd(withCrc(q));
        // Command2, "Finalizar arquivo", closes the file and the screen; flush lets the deferred
        // deletion run, so tela reads null afterwards.
        tela->Command2_Click();
        flush();
        return p;
    }
    // A QPointer so the tests can see the screen deleted once it has closed.
    QPointer<frmDwLd> tela;
};

TEST_F(DwLdTeste, CreateModeShowsItsFrameAndTheModel)
{
    abrirModo(1);
    EXPECT_FALSE(tela->Frame1->isHidden());
    EXPECT_TRUE(tela->Frame2->isHidden());
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de configuração para LYS 144"));
    EXPECT_EQ(tela->Frame1->title(), QStringLiteral("Criar arquivo  de configuração"));
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_FALSE(tela->Command2->isEnabled());
    EXPECT_FALSE(tela->Command4->isEnabled());
    // Shown again for the other mode, the loaded screen switches frames.
    st.gTipoInstr = 402;   // no model name: the last one stays
    // Reopening sets the other mode on the screen already loaded, and aplicarModo swaps which
    // frame is hidden.
    abrirModo(2);
    EXPECT_TRUE(tela->Frame1->isHidden());
    EXPECT_FALSE(tela->Frame2->isHidden());
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Arquivo de configuração para LYS 144"));
}

TEST_F(DwLdTeste, StartingAFileAsksWhereAndRecordsUntilFinished)
{
    const QString p = gravar();
    const auto save = dlg->last(DialogCall::Kind::Save);
    EXPECT_EQ(save.filter, QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.dwl)|*.dwl"));
    EXPECT_EQ(save.filterIndex, 2);
    EXPECT_FALSE(tela);   // "Finalizar arquivo" closes the screen
    // Once the file is finished, recording is off again: gDwlGrv is back to 0 and the recorder is
    // gone.
    EXPECT_EQ(st.gDwlGrv, 0);
    EXPECT_EQ(st.recorder, nullptr);
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // verificar parses and checks the whole file, giving back the frames in the order they were
    // recorded.
    const auto c = ArquivoDwl::verificar(f.readAll());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->quadros.size(), 3u);
    EXPECT_EQ(hex(c->quadros[0]), hex(kPorta1));
}

TEST_F(DwLdTeste, ACancelledDialogChangesNothing)
{
    abrirModo(1);
    // std::nullopt scripts a cancelled dialog: the click returns false and leaves the buttons and
    // gDwlGrv as they were, in both modes.
    dlg->answerFile(std::nullopt);
    EXPECT_FALSE(tela->Command1_Click());
    EXPECT_TRUE(tela->Command1->isEnabled());
    EXPECT_FALSE(tela->Command2->isEnabled());
    EXPECT_EQ(st.gDwlGrv, 0);
    abrirModo(2);
    dlg->answerFile(std::nullopt);
    EXPECT_FALSE(tela->Command3_Click());
    EXPECT_FALSE(tela->Command4->isEnabled());
}

TEST_F(DwLdTeste, DownloadSendsEachRecordAtThePresentAddressThenApplies)
{
    const QString p = gravar();
    st.gEndereco = 1;   // recorded at 9, sent to 1
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("Arquivo de configuração para LYS 144"));
    EXPECT_EQ(dlg->last(DialogCall::Kind::Open).filterIndex, 2);
    ASSERT_TRUE(tela->Command4->isEnabled());
    // The EEPROM is kept for comparison, and the records are cleared so ouvidosHex holds only this
    // download's frames.
    const QByteArray antes = inst().eeprom();
    inst().clearRecords();
    // Enviado means every record was acknowledged and the apply frame was sent; the screen then
    // closes.
    EXPECT_EQ(tela->Command4_Click(), Fim::Enviado);
    flush();
    EXPECT_FALSE(tela);
    // The frames go out in the recorded order with address byte 1 in place of 9, and {1, 72} is
    // sent last.
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 69, 0, 11, 0, 3, 2, 1, 5}),
                                                       quadro({1, 69, 0, 17, 0, 1, 60}),
                                                       quadro({1, 69, 1, 194, 0, 1, 2}), quadro({1, 72})}));
    EXPECT_EQ(inst().applyCount(), 1);
    // Only the bytes the three writes name change: 3 bytes at 11 (0,11), 1 at 17 (0,17) and 1 at
    // 450 (1·256 + 194); everything else matches the snapshot.
    QByteArray depois = com(antes, 11, bytes({2, 1, 5}));
    depois = com(depois, 17, bytes({60}));
    depois = com(depois, 450, bytes({2}));
    EXPECT_EQ(hex(inst().eeprom()), hex(depois));
    EXPECT_EQ(st.gDwlGrv, 0);
}

TEST_F(DwLdTeste, AnEmptyFileSendsOnlyTheApplyFrame)
{
    // A file started and finished with no frame recorded in between.
    const QString p = arquivo("vazio.dwl");
    abrirModo(1);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command1_Click());
    tela->Command2_Click();
    flush();
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    inst().clearRecords();
    EXPECT_EQ(tela->Command4_Click(), Fim::Enviado);
    // Zero records still send the apply frame.
    EXPECT_EQ(ouvidosHex(), (std::vector<std::string>{quadro({1, 72})}));
}

TEST_F(DwLdTeste, ADownloadStopsAtTheFirstRecordNotAcknowledged)
{
    const QString p = gravar();
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    inst().clearRecords();
    // As the counts below show, the second frame is heard but gets no reply.
    mudoApos(2);
    const qint64 t0 = vc.clock.nowMs();
    EXPECT_EQ(tela->Command4_Click(), Fim::Parou);
    // The unanswered wait passes in virtual time, with at least 1200 ms elapsing on the clock.
    EXPECT_GE(vc.clock.nowMs() - t0, 1200);
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(ouvidos().size(), 2u);   // the second record, no apply frame
    EXPECT_EQ(inst().applyCount(), 0);
    // The panel counts records from 1, so it names record 2 of 3 where the send stopped.
    EXPECT_EQ(tela->statusPanel(1), QStringLiteral("Msg044- registro 2 de 3"));
    EXPECT_TRUE(tela->Command4->isEnabled());   // it may be sent again
    inst().setFaultHook({});
    inst().clearRecords();
    // With the fault hook cleared, a second send starts over from record 1: three records plus the
    // apply frame make 4.
    EXPECT_EQ(tela->Command4_Click(), Fim::Enviado);
    EXPECT_EQ(ouvidos().size(), 4u);
}

// A port held by another program, or one that goes away during the second
// record: the panel names the port, not the instrument, and where it stopped.
TEST_F(DwLdTeste, ADownloadOnAPortThatTakesNothingNamesThePort)
{
    const QString p = gravar();
    // Held: opening fails with AlreadyOpen, so nothing is heard and the panel stops at record 1.
    // Lost: the port goes away 1 ms after the second frame is heard, so 2 frames are heard and it
    // stops at record 2.
    for (const bool perdida : {false, true}) {
        SCOPED_TRACE(perdida ? "lost" : "held");
        abrirModo(2);
        dlg->answerFile(p, 2);
        ASSERT_TRUE(tela->Command3_Click());
        inst().clearRecords();
        dlg->clear();
        if (perdida) {
            // The counter sits in a shared_ptr so any copy of the hook counts against the same
            // value.
            auto contagem = std::make_shared<int>(0);
            inst().setFaultHook([this, contagem](const QByteArray&) -> std::optional<SimFaults> {
                if (++*contagem == 2) {
                    SimPort* porta = ports.last();
                    Clock::instance().schedule(1, nullptr, [porta] { porta->lose(); });
                }
                return std::nullopt;
            });
        } else {
            ports.setOpenError(PortError::AlreadyOpen);
        }
        EXPECT_EQ(tela->Command4_Click(), Fim::Parou);
        // settle runs the events still scheduled, such as the scheduled port loss, before the
        // checks.
        vc.clock.settle();
        ASSERT_TRUE(tela);
        EXPECT_EQ(dlg->count(DialogCall::Kind::Msg), 1);   // the port's
        EXPECT_EQ(ouvidos().size(), perdida ? 2u : 0u);
        EXPECT_EQ(inst().applyCount(), 0);
        EXPECT_EQ(tela->statusPanel(1),
                  perdida ? QStringLiteral("Msg122- registro 2 de 3") : QStringLiteral("Msg123- registro 1 de 3"));
        inst().setFaultHook({});
        ports.setOpenError(PortError::None);
        // The screen is closed and deleted so the next pass opens a fresh one.
        tela->close();
        flush();
    }
}

TEST_F(DwLdTeste, AWrongFileIsRefusedWithItsMessage)
{
    const QString p = arquivo("nada.dwl");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Content that is not a download file gets the general incompatibility message, followed by
    // the path in native separators.
    f.write("not a download file at all");
    f.close();
    abrirModo(2);
    dlg->answerFile(p, 2);
    EXPECT_FALSE(tela->Command3_Click());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Arquivo incompatível\n") + QDir::toNativeSeparators(p));
    EXPECT_EQ(dlg->lastMsg().title, QStringLiteral("Erro"));
    EXPECT_EQ(dlg->lastMsg().icon, MsgIcon::Critical);
    EXPECT_EQ(st.gDwlGrv, 0);
    EXPECT_FALSE(tela->Command4->isEnabled());
}

TEST_F(DwLdTeste, AFileCutShortIsRefusedWithItsName)
{
    const QString p = gravar();
    QFile f(p);
    ASSERT_TRUE(f.resize(60));   // inside the header: its count says 3, no record is left
    abrirModo(2);
    dlg->answerFile(p, 2);
    EXPECT_FALSE(tela->Command3_Click());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("Arquivo incompatível: o arquivo está incompleto ou danificado.\n")
                                       + QDir::toNativeSeparators(p));
    EXPECT_EQ(st.gDwlGrv, 0);
    EXPECT_FALSE(tela->Command4->isEnabled());
}

TEST_F(DwLdTeste, AFileFarLargerThanTheLayoutAllowsIsRefusedUnread)
{
    const QString p = gravar();
    QFile f(p);
    // One byte over kMaxArquivo is refused by its size alone, and the message quotes the limit.
    ASSERT_TRUE(f.resize(ArquivoDwl::kMaxArquivo + 1));
    abrirModo(2);
    dlg->answerFile(p, 2);
    EXPECT_FALSE(tela->Command3_Click());
    ASSERT_EQ(dlg->count(DialogCall::Kind::Msg), 1);
    EXPECT_EQ(dlg->lastMsg().text, QStringLiteral("O arquivo não foi lido: um arquivo deste tipo tem no máximo %1 bytes.\n")
                                           .arg(ArquivoDwl::kMaxArquivo)
                                       + QDir::toNativeSeparators(p));
    EXPECT_EQ(st.gDwlGrv, 0);
    EXPECT_FALSE(tela->Command4->isEnabled());
}

TEST_F(DwLdTeste, AFileOfAnotherModelIsLabelledWithTheLastKnownModel)
{
    st.gTipoInstr = 402;
    abrirModo(1);
    const QString p = arquivo("sov.dwl");
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command1_Click());
    tela->Command2_Click();
    flush();
    // Recorded under model 402, then opened with 397 set; the label still shows the same title.
    st.gTipoInstr = 397;
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    EXPECT_EQ(tela->Label1->text(), QStringLiteral("Arquivo de configuração para LYS 144"));
}

TEST_F(DwLdTeste, DownloadWaitsForAConfiguredPort)
{
    const QString p = gravar();
    // With gPrtCnf at 0 there is no configured port: Command4 stays disabled, and calling it
    // directly returns Recusado without sending a frame.
    st.gPrtCnf = 0;
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    EXPECT_FALSE(tela->Command4->isEnabled());
    inst().clearRecords();
    EXPECT_EQ(tela->Command4_Click(), Fim::Recusado);
    EXPECT_TRUE(ouvidos().empty());
}

TEST_F(DwLdTeste, ClosingTheScreenClosesTheFile)
{
    abrirModo(1);
    dlg->answerFile(arquivo("y.dwl"), 2);
    ASSERT_TRUE(tela->Command1_Click());
    // gDwlGrv is 1 while a file is open for recording.
    EXPECT_EQ(st.gDwlGrv, 1);
    tela->close();
    flush();
    EXPECT_EQ(st.gDwlGrv, 0);
    EXPECT_EQ(st.recorder, nullptr);
}

TEST_F(DwLdTeste, ClosingDuringADownloadEndsItWithoutApplying)
{
    const QString p = gravar();
    abrirModo(2);
    dlg->answerFile(p, 2);
    ASSERT_TRUE(tela->Command3_Click());
    inst().clearRecords();
    mudoApos(2);
    // The close is scheduled at 100 ms, inside the wait for the second record's reply; the send
    // returns Fechada, and neither the apply frame nor the third record goes out.
    vc.clock.schedule(100, tela.data(), [this] { tela->close(); }, false);
    EXPECT_EQ(tela->Command4_Click(), Fim::Fechada);
    EXPECT_EQ(ouvidos().size(), 2u);
    EXPECT_EQ(inst().applyCount(), 0);
    flush();
    EXPECT_FALSE(tela);
    EXPECT_EQ(st.gDwlGrv, 0);
}
