/*
 * Maps each main-menu item name to the screen class it opens and to a plain function that opens
 * it. telasMenu() builds the table once and hands out the same vector on every call. Most entries
 * open their screen through the mostrar<T> wrapper. Some entries first set a ProgramState selector
 * (gNrSerial, gModoDwl). Others pass a number, or an object name and a quantity, to a shared
 * screen class, so one class can serve several items. The long include list brings in every screen
 * class that the table names.
 */
#include "mainwindow/telasmenu.h"

#include "modem/frmfncgn02.h"
#include "mainwindow/frmidm.h"
#include "modem/frmindmdm01.h"
#include "mainwindow/frmptc.h"
#include "modem/frmptc07.h"
#include "mainwindow/frmsch2.h"
#include "mainwindow/frminf.h"
#include "app/frmsnh.h"
#include "app/screen.h"
#include "classic/calibration/frmclb05.h"
#include "classic/calibration/frmclb06.h"
#include "classic/calreport/frmabrrlt.h"
#include "classic/calreport/frmrltrd01.h"
#include "classic/config/frmcfgc01.h"
#include "classic/config/frmcfgcv.h"
#include "classic/config/frmlcnf.h"
#include "classic/config/frmprcf01.h"
#include "classic/service/frmindc16.h"
#include "classic/service/frmkavg3ind.h"
#include "classic/service/frmrdad.h"
#include "classic/service/frmrtc.h"
#include "classic/service/frmrtc01.h"
#include "classic/service/frmtst01.h"
#include "classic/displays/frmcfdsp01.h"
#include "classic/events/frmler_ev.h"
#include "classic/events/frmler_ev02.h"
#include "classic/events/frmler_ev03.h"
#include "classic/displays/frmcnflpdsp01.h"
#include "classic/displays/frmdspc.h"
#include "classic/indicacao/frmindc10.h"
#include "classic/indicacao/frmindc6.h"
#include "common/frmindc9.h"
#include "classic/outputs/frmsdoc.h"
#include "classic/settings/frmcnfsr.h"
#include "classic/settings/telareset.h"
#include "classic/settings/telaumaconfig.h"
#include "tools/frmanrd.h"
#include "tools/frmaqui.h"
#include "tools/frmfrgn01.h"
#include "tools/frmfrgn02.h"
#include "tools/frmmbt01.h"
#include "tools/frmrsptmr.h"
#include "classic/signalling/frmcnfevt.h"
#include "classic/signalling/frmcnfms.h"
#include "classic/signalling/frmcnfsnz.h"
#include "kavsa/indication/frmkavdfs1.h"
#include "kavsa/indication/frmkavg4fo.h"
#include "kavsa/indication/frmkavind.h"
#include "kavsa/indication/frmkavind3.h"
#include "lys144/frmcnflys.h"
#include "common/frmcnflysrs485.h"
#include "lys144/frmcnfslv.h"
#include "lys144/frmdwld.h"
#include "lys144/frmindlys01.h"
#include "lys144/telasfabrica.h"
#include "lys144/frmlyslpd.h"
#include "common/frmdfs1.h"
#include "classic/waveform/frmfft01.h"
#include "classic/waveform/frmosc.h"
#include "roq300/config/frmroq300cnf02.h"
#include "kavsa/config/frmkavcnf01.h"
#include "kavsa/config/frmkavcnfsr.h"
#include "kavsa/config/frmkavcnfsp.h"
#include "kavsa/config/frmkavg4cfdsp01.h"
#include "kavsa/config/frmkavsdoc1.h"
#include "kavsa/config/frmkavcnfsda.h"
#include "kavsa/factory/frmkavg4clb03.h"
#include "kavsa/factory/frmkavg4cnf.h"
#include "kavsa/factory/frmkavg4cnfms.h"
#include "kavsa/factory/frmler_ms05.h"
#include "roq300/calibration/frmroq300clb.h"
#include "roq300/calibration/frmroq300rtc.h"
#include "roq300/calibration/frmroq300tst.h"
#include "roq300/calibration/frmroq300tstesd.h"
#include "common/frmroq300cnf03.h"
#include "common/frmroq300cnfms.h"
#include "roq300/config/frmroq300cnfosc.h"
#include "roq300/config/frmroq300cnfsag.h"
#include "roq300/config/frmroq300cnfsr.h"
#include "classic/massmemory/frmler_faw.h"
#include "classic/massmemory/frmler_ms.h"
#include "classic/massmemory/frmler_ms02.h"
#include "sov144/calibration/frmsovclb03.h"
#include "sov144/config/frmsovcnf01.h"
#include "sov144/config/frmsovcnfeasd.h"
#include "sov144/config/frmsovcnfrs485.h"
#include "common/frmsovcnfsda.h"
#include "sov144/config/frmsovcnfvl01.h"
#include "sov144/config/frmsovfms.h"
#include "sov144/indicacao/frmsvoind.h"
#include "sov144/massa/frmler_ms04.h"
#include "pux96g3/config/frmpuxg3clb03.h"
#include "pux96g3/config/frmpuxg3cnf.h"
#include "pux96g3/config/frmpuxg3cnf01.h"
#include "pux96g3/config/frmpuxg3cnfsr.h"
#include "roq300/indication/frmindc15.h"
#include "roq300/indication/frmroq300ind4.h"
#include "pux96g3/indication/frmpuxg3ind.h"
#include "jeb/frmjeb.h"
#include "jeb/frmjebhrm.h"
#include "jeb/frmjebhrmc.h"
#include "roq300/memory/frmroq300ler_ms.h"
#include "roq300/memory/frmroq300ler_sag.h"
#include "roq300/memory/frmroq300ler_sag_02.h"
#include "roq300/memory/frmroq300ler_sag_03.h"
#include "roq300/memory/frmroq300ler_sag_04.h"
#include "harmonics/frmformaonda.h"
#include "roq300/oscillography/frmler_osc_02.h"
#include "roq300/oscillography/frmroq300osc.h"
#include "harmonics/frmhrmgrafico.h"
#include "harmonics/frmhrmtabela.h"

namespace {
// Wraps Screen::mostrar<T> in a free function with exactly the signature of TelaMenu::abrir,
// void(ProgramState&), so that the bare name mostrar<T> can stand in the table as a function
// pointer.
template <class T>
void mostrar(ProgramState& st)
{
    // The screen pointer that Screen::mostrar returns is dropped. Callers of the table only need
    // the screen shown, and the return type must stay void to match TelaMenu::abrir.
    Screen::mostrar<T>(st);
}

// The download screen in the mode its item chose (also when it is already loaded).
void mostrarDwLd(ProgramState& st, int modo)
{
    // The mode goes into the shared state before the screen is asked for, so the screen finds the
    // new mode whether it is being created now or was already open.
    st.gModoDwl = modo;
    // aplicarModo runs on the pointer that mostrar returns. A download screen left open by the
    // other download item (mode 1 versus mode 2) therefore switches to this item's mode instead of
    // keeping the earlier one.
    Screen::mostrar<frmDwLd>(st)->aplicarModo();
}
} // namespace

// The table is a function-local static, built on the first call and reused afterwards. Each abrir
// is either a mostrar<T> instantiation or a lambda with no captures. Only capture-free lambdas
// convert to the plain function pointer that TelaMenu holds, so a selector value must be written
// into the lambda body and not captured. The tela string need not be unique: "frmRTC" appears
// under four items, and "frmROQ300CnfSr" under three items that differ only in gNrSerial. Lookups
// must therefore go by item name.
const std::vector<TelaMenu>& telasMenu()
{
    // Items with a selector set it before the screen is shown, e.g.
    //   {"mnuCnfSerial1", "frmROQ300CnfSr",
    //    [](ProgramState& st) { st.gNrSerial = 1; mostrar<frmROQ300CnfSr>(st); }},
    static const std::vector<TelaMenu> telas = {
        {"mnuPta", "frmPtc", mostrar<frmPtc>},
        {"mnusch", "FrmSch_2", mostrar<FrmSch_2>},
        {"mnuCnfMdm", "frmPtc07", mostrar<frmPtc07>},
        {"mnuIndMdm", "frmIndMdm01", mostrar<frmIndMdm01>},
        {"mnuMdRgEv", "frmLer_Ev03", mostrar<frmLer_Ev03>},
        {"mnuLerMmss", "frmLer_MS_03", mostrar<frmLer_MS_03>},
        {"mnuRTC_01", "frmRTC_01", mostrar<frmRTC_01>},
        {"mnuFuncGnc", "frmFncGn02", mostrar<frmFncGn02>},
        {"mnuLcnf", "frmLcnf", mostrar<frmLcnf>},
        {"mnuDsp1", "frmDspC1", [](ProgramState& st) { frmDspC::mostrar(st, 1); }},
        {"mnuDsp2", "frmDspC2", [](ProgramState& st) { frmDspC::mostrar(st, 2); }},
        {"mnuDsp3", "frmDspC3", [](ProgramState& st) { frmDspC::mostrar(st, 3); }},
        {"mnuCnfCp", "frmCfgC01", mostrar<frmCfgC01>},
        {"mnuCnfSD1", "frmSdOc1", mostrar<frmSdOc1>},
        {"mnuCnfSD2", "frmSdOc2", mostrar<frmSdOc2>},
        {"mnuCnfSD3", "frmSdOc3", mostrar<frmSdOc3>},
        {"mnuCnfSD4", "frmSdOc4", mostrar<frmSdOc4>},
        {"mnuSnlz", "frmCnfSnz_032", mostrar<frmCnfSnz_032>},
        {"mnuCfLc", "frmCfLc", mostrar<frmCfLc>},
        {"mnuCfDsp", "frmCfDsp01", mostrar<frmCfDsp01>},
        {"mnuRsFlh", "frmRsFlh", mostrar<frmRsFlh>},
        {"mnuCfId", "frmCfId", mostrar<frmCfId>},
        {"mnuCnfVl", "frmCfgCV", mostrar<frmCfgCV>},
        {"mnuWrd", "FrmWrd", mostrar<FrmWrd>},
        {"mnuGrCn", "frmGrCn", mostrar<frmGrCn>},
        {"mnuRS485", "frmCnfSr", mostrar<frmCnfSr>},
        {"mnusetclk", "frmRTC", mostrar<frmRTC>},
        {"mnuCnfMS", "frmCnfMS", mostrar<frmCnfMS>},
        {"mnuCnfEvt", "frmCnfEvt", mostrar<frmCnfEvt>},
        {"mnuLpDspPUX96", "frmCnfLpDsp_01", mostrar<frmCnfLpDsp_01>},
        {"mnuFncMst", "frmCnfLYS", mostrar<frmCnfLYS>},
        {"mnuSlave", "frmCnfSlv", mostrar<frmCnfSlv>},
        {"mnuCnfRS485_1", "frmCnfLYSRS485_1", mostrar<frmCnfLYSRS485_1>},
        {"mnuCnfRS485_2", "frmCnfLYSRS485_2", mostrar<frmCnfLYSRS485_2>},
        {"mnuLpD", "frmLYSLpD", mostrar<frmLYSLpD>},
        {"mnuLYSRinc", "frmCnfLYSRinc", mostrar<frmCnfLYSRinc>},
        {"mnuCrArqDwLd", "frmDwLd", [](ProgramState& st) { mostrarDwLd(st, 1); }},
        {"mnuLYSDwLd_1", "frmDwLd", [](ProgramState& st) { mostrarDwLd(st, 2); }},
        {"mnuRst1", "frmRcnt", mostrar<frmRcnt>},
        {"mnuRstMx", "frmRstMx", mostrar<frmRstMx>},
        {"mnuInd2", "frmIndC10", mostrar<frmIndC10>},
        {"mnuDgF", "frmDfs1", mostrar<frmDfs1>},
        {"mnuIndDs", "frmIndC6", mostrar<frmIndC6>},
        {"mnuHst", "frmIndC9", mostrar<frmIndC9>},
        {"mnuLrAD", "frmRdAD", mostrar<frmRdAD>},
        {"mnuHrm", "frmOsc", mostrar<frmOsc>},
        {"mnuFft", "frmFFT01", mostrar<frmFFT01>},
        {"mnuLerMs", "frmLer_MS_02", mostrar<frmLer_MS_02>},
        {"mnuRgEv", "frmLer_Ev02", mostrar<frmLer_Ev02>},
        {"mnuFaw", "frmLer_FAW", mostrar<frmLer_FAW>},
        {"mnuRel", "frmIndC16", mostrar<frmIndC16>},
        {"mnuJEB", "frmJEB", mostrar<frmJEB>},
        {"mnuHrmU", "frmJEBHrmU",
         [](ProgramState& st) { Screen::mostrarComo<frmJEBHrm>(st, QStringLiteral("frmJEBHrmU"), MapaRegJEB::Grandeza::Tensao); }},
        {"mnuHrmI", "frmJEBHrmI",
         [](ProgramState& st) { Screen::mostrarComo<frmJEBHrm>(st, QStringLiteral("frmJEBHrmI"), MapaRegJEB::Grandeza::Corrente); }},
        {"mnuHrmUC", "frmJEBHrmU_C",
         [](ProgramState& st) { Screen::mostrarComo<frmJEBHrm_C>(st, QStringLiteral("frmJEBHrmU_C"), MapaRegJEB::Grandeza::Tensao); }},
        {"mnuHrmIGrf", "frmJEBHrmI_C",
         [](ProgramState& st) { Screen::mostrarComo<frmJEBHrm_C>(st, QStringLiteral("frmJEBHrmI_C"), MapaRegJEB::Grandeza::Corrente); }},
        {"mnuIndLYS2", "frmIndLYS01", mostrar<frmIndLYS01>},
        {"mnuPrCf", "frmPrCf01", mostrar<frmPrCf01>},
        {"mnuClUI", "frmClb05", mostrar<frmClb05>},
        {"mnuClUI02", "frmClb06", mostrar<frmClb06>},
        {"mnuAbrRlt", "frmAbrRlt", mostrar<frmAbrRlt>},
        {"mnuMS", "frmLer_MS", mostrar<frmLer_MS>},
        {"mnuEv", "frmLer_Ev", mostrar<frmLer_Ev>},
        {"mnuKAVG3Tst", "frmKAVG3Ind", mostrar<frmKAVG3Ind>},
        {"mnuTst_01", "frmTst_01", mostrar<frmTst_01>},
        {"mnuCnfSdDgt", "frmCnfSnz_02", mostrar<frmCnfSnz_02>},
        {"mnuKAVRep", "frmIndC16", mostrar<frmIndC16>},
        {"mnuRltRd", "frmRltRd_01", mostrar<frmRltRd_01>},
        {"mnuPUXG3Ind1", "frmPUXG3Ind1", mostrar<frmPUXG3Ind1>},
        {"mnuPUXG3Ind2", "frmPUXG3Ind", mostrar<frmPUXG3Ind>},
        {"mnuPUXG3Ind3", "frmKAVInd3", mostrar<frmKAVInd3>},
        {"mnuPUXG3Hrm_G", "frmPUXG3Hrm_G", mostrar<frmPUXG3Hrm_G>},
        {"mnuPUXG3Hrm", "frmPUXG3HrmU", mostrar<frmPUXG3HrmU>},
        {"mnuPUXG3FO", "frmPUXG3FO", mostrar<frmPUXG3FO>},
        {"mnuCnfPUXG3", "frmPUXG3Cnf_01", mostrar<frmPUXG3Cnf_01>},
        {"mnuPUXG3CnfSer", "frmPUXG3CnfSr", mostrar<frmPUXG3CnfSr>},
        {"mnuPUXG3CnfVlr", "frmPUXG3Cnf", mostrar<frmPUXG3Cnf>},
        {"mnuPUXG3clb", "frmPUXG3Clb_03", mostrar<frmPUXG3Clb_03>},
        {"mnuROQ300Ind4", "frmROQ300Ind4", mostrar<frmROQ300Ind4>},
        {"mnuROQ300Ind5", "frmROQ300Ind6", mostrar<frmROQ300Ind6>},
        {"mnuROQ300Ind6", "frmIndC9", mostrar<frmIndC9>},
        {"mnuROQ300Hrm_G", "frmROQ300Hrm_G", mostrar<frmROQ300Hrm_G>},
        {"mnuROQ300Hrm", "frmROQ300HrmU", mostrar<frmROQ300HrmU>},
        {"mnuROQ300FO", "frmROQ300FO", mostrar<frmROQ300FO>},
        {"mnuGrfOsc", "frmROQ300Osc", mostrar<frmROQ300Osc>},
        {"mnuOsc", "frmLer_Osc_02", mostrar<frmLer_Osc_02>},
        {"mnuCnfOsc", "frmROQ300CnfOsc", mostrar<frmROQ300CnfOsc>},
        {"mnuROQ300LerMs", "frmROQ300Ler_MS", mostrar<frmROQ300Ler_MS>},
        {"mnuROQ300CnfMemMs", "frmROQ300CnfMS", mostrar<frmROQ300CnfMS>},
        {"mnuLSagSwell_03", "frmROQ300Ler_Sag_03", mostrar<frmROQ300Ler_Sag_03>},
        {"mnuLSagSwell", "frmROQ300Ler_Sag", mostrar<frmROQ300Ler_Sag>},
        {"mnuLSagSwell_02", "frmROQ300Ler_Sag_02", mostrar<frmROQ300Ler_Sag_02>},
        {"mnuLSagSwell_04", "frmROQ300Ler_Sag_04", mostrar<frmROQ300Ler_Sag_04>},
        {"mnuSag", "frmROQ300Cnf_Sag", mostrar<frmROQ300Cnf_Sag>},
        {"mnuCnfSerial1", "frmROQ300CnfSr", [](ProgramState& st) { st.gNrSerial = 1; mostrar<frmROQ300CnfSr>(st); }},
        {"mnuCnfSerial2", "frmROQ300CnfSr", [](ProgramState& st) { st.gNrSerial = 2; mostrar<frmROQ300CnfSr>(st); }},
        {"mnuCnfSeri3l2", "frmROQ300CnfSr", [](ProgramState& st) { st.gNrSerial = 3; mostrar<frmROQ300CnfSr>(st); }},
        {"mnuRlg", "frmROQ300RTC", mostrar<frmROQ300RTC>},
        {"mnuAjRTC", "frmRTC", mostrar<frmRTC>},
        {"mnuIndROQ300", "frmIndC15", mostrar<frmIndC15>},
        {"mnuROQ300Cnf", "frmROQ300Cnf_03", mostrar<frmROQ300Cnf_03>},
        {"mnuROQ300CnfC", "frmROQ300Cnf_02", mostrar<frmROQ300Cnf_02>},
        {"mnuROQ300Clb", "frmROQ300Clb", mostrar<frmROQ300Clb>},
        {"mnuROQ300Tst", "frmROQ300Tst", mostrar<frmROQ300Tst>},
        {"mnuTstDNP3", "frmFrGn03", mostrar<frmFrGn03>},
        {"mnuTstESD", "frmROQ300TstESD", mostrar<frmROQ300TstESD>},
        {"mnuSOVInd1", "frmSVOInd1", mostrar<frmSVOInd1>},
        {"mnuSOVInd2", "frmSVOInd2", mostrar<frmSVOInd2>},
        {"mnuSOVClb", "frmSOVClb_03", mostrar<frmSOVClb_03>},
        {"mnuSOVconf", "frmSOVCnf_01", mostrar<frmSOVCnf_01>},
        {"mnuSVOSda", "frmSOVCnfSda", mostrar<frmSOVCnfSda>},
        {"mnuSOVCnfEaSd", "frmSOVCnfEaSd", mostrar<frmSOVCnfEaSd>},
        {"mnuSOVCnfVl", "frmSOV_Cnf_VL_01", mostrar<frmSOV_Cnf_VL_01>},
        {"mnuSOVCnfMM", "frmSOVfMS", mostrar<frmSOVfMS>},
        {"mnuRdMM", "frmLer_MS_04", mostrar<frmLer_MS_04>},
        {"mnuRS485SOV", "frmSOVCnfRS485", mostrar<frmSOVCnfRS485>},
        {"mnuSVORTC", "frmRTC", mostrar<frmRTC>},
        {"mnuKAVInd", "frmKAVInd1", mostrar<frmKAVInd1>},
        {"mnuKAVInd2", "frmKAVInd", mostrar<frmKAVInd>},
        {"mnuKAVInd3", "frmKAVInd3", mostrar<frmKAVInd3>},
        {"mnuDFase", "frmKAVDfs1", mostrar<frmKAVDfs1>},
        {"mnuKAVGrafHarm", "frmROQ300Hrm_G", mostrar<frmROQ300Hrm_G>},
        {"mnuKAVTabHarm", "frmROQ300HrmU", mostrar<frmROQ300HrmU>},
        {"mnuKAVWaveForm", "frmKAVG4FO", mostrar<frmKAVG4FO>},
        {"mnuKAVCnfDsp", "frmKAVG4CfDsp01", mostrar<frmKAVG4CfDsp01>},
        {"mnuKAVRTC", "frmRTC", mostrar<frmRTC>},
        {"mnuCnfCampos", "frmKAVCnf_01", mostrar<frmKAVCnf_01>},
        {"mnuCnfSer", "frmKAVCnfSr", mostrar<frmKAVCnfSr>},
        {"mnuKAVLerMM", "frmLer_MS_05", mostrar<frmLer_MS_05>},
        {"mnuKAVConfMM", "frmKAVG4CnfMS", mostrar<frmKAVG4CnfMS>},
        {"mnuKAVCnf_SdA", "frmKAVCnfSda", mostrar<frmKAVCnfSda>},
        {"mnuKAVSdOc1", "frmKAVSdOc1", mostrar<frmKAVSdOc1>},
        {"mnuSdPulso", "frmKAVCnfSP", mostrar<frmKAVCnfSP>},
        {"mnuKAVG4CnfVlr", "frmKAV_G4Cnf", mostrar<frmKAV_G4Cnf>},
        {"mnuKAVSAClb", "frmKAVG4Clb_03", mostrar<frmKAVG4Clb_03>},
        {"mnuPreLYS", "frmCnfLYSPre", mostrar<frmCnfLYSPre>},
        {"mnuLYSNrSr", "frmCnfLYSNrS", mostrar<frmCnfLYSNrS>},
        {"mnuRinLYS", "frmCnfLYSRinc", mostrar<frmCnfLYSRinc>},
        {"mnuFnGn2", "frmFrGn01", mostrar<frmFrGn01>},
        {"mnuAqDd", "frmAqUI", mostrar<frmAqUI>},
        {"mnuAqDd_02", "frmMbt_01", mostrar<frmMbt_01>},
        {"mnuRspTmr", "frmRspTmr", mostrar<frmRspTmr>},
        {"mnuAnRd", "frmAnRd", mostrar<frmAnRd>},
        {"mnuDNP3", "frmFrGn02", mostrar<frmFrGn02>},
        {"mnuOpc1", "frmSnh", &mostrar<frmSnh>},
        {"mnuidm", "frmIdm", &mostrar<frmIdm>},
        {"mnuInf", "frmInf", &mostrar<frmInf>},
    };
    // The reference points at the static vector, which lives until the program ends, so callers
    // may keep it. No entry is ever added or removed after construction.
    return telas;
}
