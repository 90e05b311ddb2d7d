/*
 * Holds the menu tree and the rule tables as function-local static vectors. Each vector is built
 * on its function's first call and returned by const reference, so all callers share one
 * unchanging copy. Rows name items by the nome strings of arvoreMenu(), and a cell string is read
 * one character per column. The type table's columns follow tiposInstrumento(), with colunaTipo
 * turning a type code into a column index. The access table's columns follow colunasAcesso().
 */
#include "mainwindow/regrasmenu.h"

#include "app/acesso.h"

using P = Propriedade;
using A = PassoAcesso;

// Order matters: a level-2 entry belongs to the nearest level-1 entry above it, and a level-1
// entry to the nearest level-0 entry, so moving a row changes the menus' shape. Captions repeat
// (three level-0 entries read "Indicação", and mnuConf and mnuLYS both read "Configurar"), so
// items can only be told apart by nome. Some captions keep trailing or leading spaces, as
// "Configurar Display " and " Forma de Onda".
const std::vector<ItemMenu>& arvoreMenu()
{
    // name, design caption, level, hidden at design, disabled at design
    static const std::vector<ItemMenu> arvore = {
        {"mnuArq", "Arquivo", 0, false, false},
        {"mnuAbr", "Abrir", 1, false, false},
        {"mnuSlv", "Salvar", 1, false, false},
        {"mnuSlC", "Salvar Como", 1, false, false},
        {"mnuSair", "Sair", 1, false, false},
        {"mnuPrt", "Porta", 0, false, false},
        {"mnuPta", "Porta", 1, false, false},
        {"mnusch", "Localizar Instrumentos", 1, false, false},
        {"mnuFchCm", "Fechar comunicação", 1, true, false},
        {"mnuMdm_01", "Modem", 0, true, false},
        {"mnuCnfMdm", "Configurar Modem", 1, false, false},
        {"mnuCnt", "Conectar", 1, false, false},
        {"mnuDesc", "Desconectar", 1, false, true},
        {"mnuIndMdm", "Indicação", 1, false, true},
        {"mnuMdRgEv", "Ler Registro Eventos", 1, false, true},
        {"mnuLerMmss", "Ler Memoria de Massa", 1, false, true},
        {"mnuRTC_01", "RTC", 1, false, true},
        {"mnuFuncGnc", "Função Generica", 1, false, true},
        {"mnuInst", "Instrumento", 0, false, false},
        {"mnuKav_G3", "KAV       (K47120)", 1, false, false},
        {"mnuKAVSA", "KAV SA (K47123)", 1, false, false},
        {"mnuPUX144", "PUX144  (K47111)", 1, false, false},
        {"mnuPUX96", "PUX96    (K47112)", 1, false, false},
        {"mnuPUXG3_S", "PUX96G3(K47127)", 1, false, false},
        {"mnuROQ30", "ROQ30    (K47105)", 1, false, false},
        {"mnuROQ50", "ROQ50    (K47106)", 1, false, false},
        {"mnuROQ60", "ROQ60    (K47107)", 1, false, false},
        {"mnuROQ300_S", "ROQ300  (K47108)", 1, false, false},
        {"mnuLYS144", "LYS144  (K47117)", 1, false, false},
        {"mnuJEB_CFP", "JEB", 1, false, false},
        {"mnuSelSOV", "SOV144 (K47122)", 1, false, false},
        {"mnuConf", "Configurar", 0, false, false},
        {"mnuLcnf", "Ler Configuração", 1, false, true},
        {"mnuCnfDsp", "Configurar Display ", 1, false, false},
        {"mnuDsp1", "Display 1", 2, false, false},
        {"mnuDsp2", "Display 2", 2, false, false},
        {"mnuDsp3", "Display 3", 2, false, false},
        {"mnuCnfCp", "Configurar Campos", 1, false, false},
        {"mnuCnfSd", "Configurar saída digital", 1, false, false},
        {"mnuCnfSD1", "Saida Digital 1", 2, false, false},
        {"mnuCnfSD2", "Saida Digital 2", 2, false, false},
        {"mnuCnfSD3", "Saida Digital 3", 2, true, true},
        {"mnuCnfSD4", "Saida Digital 4", 2, true, true},
        {"mnuSnlz", "Configurar saída digital", 1, false, false},
        {"mnuCfLc", "Configuração Local", 1, true, false},
        {"mnuCfDsp", "Configurar Loop Display", 1, false, false},
        {"mnuRsFlh", "Configurar resumo de falha", 1, true, false},
        {"mnuCfId", "Configurar Idioma", 1, false, false},
        {"mnuCnfVl", "Configurar Valores", 1, true, true},
        {"mnuWrd", "Configurar Word", 1, true, true},
        {"mnuGrCn", "Configurar Consum / Geração", 1, true, true},
        {"mnuRS485", "Configurar Serial", 1, false, false},
        {"mnusetclk", "Configurar Relógio", 1, false, false},
        {"mnuCnfMS", "Configurar Memoria de Massa", 1, false, false},
        {"mnuCnfEvt", "Configurar Registro de Evento", 1, false, false},
        {"mnuLpDspPUX96", "Loop Display PUX96", 1, true, false},
        {"mnuLYS", "Configurar", 0, false, false},
        {"mnuFncMst", "Funções Master", 1, false, false},
        {"mnuSlave", "Configurar Slaves", 1, false, false},
        {"mnuCnfRS485_1", "Configurar RS485(1)", 1, false, false},
        {"mnuCnfRS485_2", "Configurar RS485(2)", 1, false, false},
        {"mnuLpD", "Loop Display", 1, false, false},
        {"mnuLYSRinc", "Reiniciar", 1, false, false},
        {"mnuLYSDwLd", "Download", 1, false, false},
        {"mnuCrArqDwLd", "Criar arquivo", 2, false, false},
        {"mnuLYSDwLd_1", "Download", 2, false, false},
        {"mnuRst", "Reset", 0, false, true},
        {"mnuRst1", "Reset", 1, false, true},
        {"mnuRstMx", "Reset Mx Mn", 1, false, true},
        {"mnuInd1", "Indicação", 0, false, false},
        {"mnuInd2", "Indicação", 1, false, true},
        {"mnuDgF", "Diagrama Fasorial", 1, false, false},
        {"mnuIndDs", "Indicação com Diagnóstico", 1, true, true},
        {"mnuHst", "Histórico", 1, false, false},
        {"mnuLrAD", "Ler A/D", 1, true, true},
        {"mnuHrm", "Gráfico", 1, true, true},
        {"mnuFft", "FFT", 1, true, true},
        {"mnuLerMs", "Ler Memoria Massa", 1, false, false},
        {"mnuRgEv", "Ler Registro de Evento", 1, false, false},
        {"mnuFaw", "Info FAW_30", 1, true, false},
        {"mnuRel", "Relatório", 1, false, false},
        {"mnuIndJEB", "Indicação", 0, false, false},
        {"mnuJEB", "Medições", 1, false, false},
        {"mnuHrmU", "Tabela Harmônico Tensão", 1, false, false},
        {"mnuHrmI", "Tabela Harmônico Corrente", 1, false, false},
        {"mnuHrmUC", "Gráfico Harmonico Tensão ", 1, false, false},
        {"mnuHrmIGrf", "Gráfico Harmonico Corrente ", 1, false, false},
        {"mnuIndLYS1", "Indicação", 0, false, false},
        {"mnuIndLYS2", "Indicação", 1, false, false},
        {"mnuClb1", "Calibração", 0, false, false},
        {"mnuPrCf", "Pré Configuração", 1, false, false},
        {"mnuClUI", "Calibração PUX96", 1, false, false},
        {"mnuClUI02", "Calibração PUX144, ROQ30 50, KAV G3 ", 1, false, false},
        {"mnuAbrRlt", "Abrir Relatório de Calibração", 1, false, false},
        {"mnuMS", "Ler Memoria de Massa", 1, false, false},
        {"mnuEv", "Ler Memoria de Eventos", 1, false, false},
        {"mnuKAVG3Tst", "KAV G3 Teste", 1, false, false},
        {"mnuTst_01", "Rotinas de Teste", 1, false, false},
        {"mnuCnfSdDgt", "Configurar Saída Digital", 1, false, false},
        {"mnuKAVRep", "KAV Report", 1, false, false},
        {"mnuRltRd", "Relatório em rede", 1, false, false},
        {"mnuPUX96G3", "PUX96 G3", 0, false, false},
        {"mnuPUXG3Ind", "Indicação", 1, false, false},
        {"mnuPUXG3Ind1", "Indicação 1", 2, false, false},
        {"mnuPUXG3Ind2", "Indicação 2", 2, false, false},
        {"mnuPUXG3Ind3", "Indicação 3", 2, false, false},
        {"mnuPUXG3Hrm_G", "Harmônicos Gráfico", 2, false, false},
        {"mnuPUXG3Hrm", "Harmônicos Tabela", 2, false, false},
        {"mnuPUXG3FO", "Forma de Onda", 2, false, false},
        {"mnuCnfPUXG3", "Configurar Campos", 1, false, false},
        {"mnuPUXG3CnfSer", "Configurar Serial", 1, false, false},
        {"mnuPUXG3CnfVlr", "Configurar Valores", 1, false, false},
        {"mnuPUXG3clb", "Calibração", 1, false, false},
        {"mnuROQ300", "ROQ300", 0, false, false},
        {"mnuInd_M", "Indicação", 1, false, false},
        {"mnuROQ300Ind4", "Indicação 1", 2, false, false},
        {"mnuROQ300Ind5", "Indicação 2", 2, false, false},
        {"mnuROQ300Ind6", "Indicação 3", 2, false, false},
        {"mnuROQ300Hrm_G", "Harmônicos Gráfico", 2, false, false},
        {"mnuROQ300Hrm", "Harmônicos Tabela", 2, false, false},
        {"mnuROQ300FO", " Forma de Onda", 2, false, false},
        {"mnuOsc_M", "Oscilografia", 1, false, false},
        {"mnuGrfOsc", "Osciligrafia  Gráfico ", 2, false, false},
        {"mnuOsc", "Ler Osciligrafia", 2, false, false},
        {"mnuCnfOsc", "Configurar Oscilografia", 2, false, false},
        {"mnuMmMs_M", "Memória de Massa", 1, false, false},
        {"mnuROQ300LerMs", "Ler Memoria de Massa", 2, false, false},
        {"mnuROQ300CnfMemMs", "Configurar Memoria de Massa", 2, false, false},
        {"mnuSagSwell_M", "Sag Swell", 1, false, false},
        {"mnuLSagSwell_03", "Ler Sag Swell", 2, false, false},
        {"mnuLSagSwell", "Ler Sag Swell 2", 2, false, false},
        {"mnuLSagSwell_02", "Ler Sag Swell 3", 2, false, false},
        {"mnuLSagSwell_04", "Ler Sag Swell 4", 2, false, false},
        {"mnuSag", "Configurar Sag Swell", 2, false, false},
        {"mnuCnfSerial", "Configurar Serial", 1, false, false},
        {"mnuCnfSerial1", "Configurar Serial 1", 2, false, false},
        {"mnuCnfSerial2", "Configurar Serial 2", 2, false, false},
        {"mnuCnfSeri3l2", "Configurar Serial 3", 2, false, false},
        {"mnuRlg_M", "Relógio", 1, false, false},
        {"mnuRlg", "Relogio", 2, false, false},
        {"mnuAjRTC", "Ajusta RTC", 2, false, false},
        {"mnuIndROQ300", "Indicação ROQ300", 1, false, false},
        {"mnuROQ300Cnf", "Configurar Valores", 1, false, false},
        {"mnuROQ300CnfC", "Configurar Campos", 1, false, false},
        {"mnuROQ300Clb", "ROQ300 Calibração", 1, false, false},
        {"mnuROQ300TG", "ROQ300 Teste", 1, false, false},
        {"mnuROQ300Tst", "ROQ300 Teste", 2, false, false},
        {"mnuTstDNP3", "Teste DNP3", 2, false, false},
        {"mnuTstESD", "Teste Entrada Saida Dig", 2, false, false},
        {"mnuSOV", "SOV144", 0, false, false},
        {"mnuSVOIndG", "Indicação", 1, false, false},
        {"mnuSOVInd1", "Indicação1", 2, false, false},
        {"mnuSOVInd2", "Indicação 2", 2, false, false},
        {"mnuSOVClb", "Calibração", 1, false, false},
        {"mnuSOVconf", "Configurar", 1, false, false},
        {"mnuSVOSda", "Configurar Saída Analógica", 1, false, false},
        {"mnuSOVCnfEaSd", "Configurar Ent. An. / Sai. Dig", 1, false, false},
        {"mnuSOVCnfVl", "Configurar Valores", 1, false, false},
        {"mnuMM", "Memória de Massa", 1, false, false},
        {"mnuSOVCnfMM", "Configurar Mem. Massa", 2, false, false},
        {"mnuRdMM", "Ler Memória de Massa", 2, false, false},
        {"mnuRS485SOV", "Configurar RS485", 1, false, false},
        {"mnuSVORTC", "Ajusta Relógio", 1, false, false},
        {"mnuKAV_G4", "KAV_SA", 0, false, false},
        {"mnuKAVI", "Indicação", 1, false, false},
        {"mnuKAVInd", "Indicação 1", 2, false, false},
        {"mnuKAVInd2", "Indicação 2", 2, false, false},
        {"mnuKAVInd3", "Indicação 3", 2, false, false},
        {"mnuDFase", "Diagrama Fasorial", 2, false, false},
        {"mnuKAVGrafHarm", "Harmônicos Gráfico", 2, false, false},
        {"mnuKAVTabHarm", "Harmônicos Tabela", 2, false, false},
        {"mnuKAVWaveForm", "Formas de Onda", 2, false, false},
        {"mnuKAVCnfDsp", "Configura Loop Display", 1, false, false},
        {"mnuKAVRTC", "Ajusta RTC", 1, false, false},
        {"mnuCnfCampos", "Configurar Campos", 1, false, false},
        {"mnuCnfSer", "Configurar Serial", 1, false, false},
        {"mnuKAVMM", "Memória de Massa", 1, false, false},
        {"mnuKAVLerMM", "Ler Memória de Massa", 2, false, false},
        {"mnuKAVConfMM", "Configurar", 2, false, false},
        {"mnuKAVCnf_SdA", "Configurar Saída Analógica", 1, false, false},
        {"mnuKAVCnf_SdD", "Configurar Saída Digital", 1, false, false},
        {"mnuKAVSdOc1", "Saídas de Alarme", 2, false, false},
        {"mnuSdPulso", "Saídas Pulso de Energia", 2, false, false},
        {"mnuKAVG4CnfVlr", "Configurar Valores", 1, false, false},
        {"mnuKAVSAClb", "Calibração", 1, false, false},
        {"mnuClbLYS", "Calibração LYS", 0, false, false},
        {"mnuPreLYS", "Pré Configurar", 1, false, false},
        {"mnuLYSNrSr", "Número de Série", 1, false, false},
        {"mnuRinLYS", "Reiniciar LYS", 1, false, false},
        {"mnuMbT", "ModBus Tools", 0, false, false},
        {"mnuFnGn2", "Função Genérica ", 1, false, false},
        {"mnuAqDd", "Aquisição de Dados 1", 1, false, false},
        {"mnuAqDd_02", "Aquisição de Dados 2", 1, false, false},
        {"mnuMdm", "Modem", 1, false, false},
        {"mnuRspTmr", "Tempo de Resposta", 1, false, false},
        {"mnuAnRd", "Analisador de Rede", 1, false, false},
        {"mnuDNP3", "DNP3 Tools", 1, false, false},
        {"mnuOpc", "Opções", 0, false, false},
        {"mnuOpc1", "Opções ", 1, false, false},
        {"mnuidm", "Idioma", 1, false, false},
        {"mnuInf", "Informação", 1, false, false},
        {"mnuSair1", "Sair", 0, false, false},
        {"mnuSair2", "Sair", 1, false, false},
    };
    // The static vector lives until the program ends, so the returned reference never dangles.
    return arvore;
}

// Entries give the type table's columns by position, so adding an entry means adding one character
// to each type-table row. Codes 400 and 401 share column 8. Codes 390 and 403 are separate columns
// that name the same model item and text. The JEB column is keyed by a text Valor instead of a
// number, and it is the only one with comTitulo false.
const std::vector<TipoInstrumento>& tiposInstrumento()
{
    // The columns of the type table, in order.
    static const std::vector<TipoInstrumento> tipos = {
        {{385}, "mnuROQ30", " ROQ30", true},
        {{386}, "mnuROQ50", " ROQ50", true},
        {{387}, "mnuROQ60", " ROQ60", true},
        {{388}, "mnuROQ300_S", " ROQ300", true},
        {{390}, "mnuKAVSA", " KAV Saída Analógica", true},
        {{391}, "mnuPUX144", " PUX144", true},
        {{392}, "mnuPUX96", " PUX96", true},
        {{397}, "mnuLYS144", " LYS144", true},
        {{400, 401}, "mnuKav_G3", " KAV", true},
        {{402}, "mnuSelSOV", " SOV 144", true},
        {{403}, "mnuKAVSA", " KAV Saída Analógica", true},
        {{407}, "mnuPUXG3_S", " PUX 96 G3 com THD", true},
        {{Valor("JEB")}, "mnuJEB_CFP", " JEB Power Factor Controller", false},
    };
    return tipos;
}

// Walks the columns in order and returns the first one whose code list holds the value, so a code
// listed in two columns would resolve to the earlier one. For example, 401 matches nothing in
// columns 0 to 7, then matches the second code of column 8 and yields 8, the same column as 400. A
// code listed nowhere, such as 389, falls through and yields -1.
int colunaTipo(const Valor& gTipoInstr)
{
    const auto& tipos = tiposInstrumento();
    // The index is a size_t because it walks a vector; the cast to int on return cannot overflow
    // with thirteen columns.
    for (size_t c = 0; c < tipos.size(); ++c)
        for (const Valor& codigo : tipos[c].codigos)
            if (gTipoInstr == codigo)
                return int(c);
    return -1;
}

// Twelve entries, one per model item under "Instrumento" and in the same order arvoreMenu lists
// them. Each item sets a single code: mnuKav_G3 sets 400, never 401, and mnuKAVSA sets 403, never
// 390. No item here carries 390 or 401, although tiposInstrumento accepts both.
const std::vector<ItemModelo>& itensModelo()
{
    static const std::vector<ItemModelo> itens = {
        {"mnuKav_G3", 400},   {"mnuKAVSA", 403},   {"mnuPUX144", 391},    {"mnuPUX96", 392},
        {"mnuPUXG3_S", 407},  {"mnuROQ30", 385},   {"mnuROQ50", 386},     {"mnuROQ60", 387},
        {"mnuROQ300_S", 388}, {"mnuLYS144", 397},  {"mnuJEB_CFP", "JEB"}, {"mnuSelSOV", 402},
    };
    return itens;
}

// Fixed settings for every type code. Some of these items also have rows in tabelaTipo that
// disagree for particular codes, so the final state depends on which is applied last. For example,
// mnuLerMs is hidden here but has 'S' in columns 2 and 8 (codes 387 and 400/401). mnuInd2 and
// mnuDgF, by contrast, are shown here and 'S' in all thirteen of their cells.
const std::vector<Ajuste>& passoComumTipo()
{
    static const std::vector<Ajuste> passo = {
        {"mnuInd2", P::Visivel, true},     {"mnuDgF", P::Visivel, true},
        {"mnuIndJEB", P::Visivel, false},  {"mnuLerMs", P::Visivel, false},
        {"mnusetclk", P::Visivel, false},  {"mnuCnfMS", P::Visivel, false},
        {"mnuCnfEvt", P::Visivel, false},  {"mnuSnlz", P::Visivel, false},
        {"mnuRgEv", P::Visivel, false},    {"mnuROQ300", P::Visivel, false},
        {"mnuArq", P::Visivel, false},     {"mnuPUX96G3", P::Visivel, false},
    };
    return passo;
}

// Visible rows use only 'S', 'H' and '-', and enabled rows only 'E', 'D' and '-'. An item that
// needs both properties gets two rows, as mnuCnfSD3 and mnuCnfSD4 do. For code 391 (column 5),
// mnuConf gets 'S', mnuCnfSD3 gets 'H' and 'D', and mnuKAVInd gets '-'. For 390 (column 4) the
// four KAV indication rows give 'D', and for 403 (column 10) they give 'E'. So those items are
// enabled only for 403, even though both codes share one model item. For 397 (column 7), mnuConf
// is 'H' and mnuLYS is 'S', so only one "Configurar" menu shows.
const std::vector<LinhaTipo>& tabelaTipo()
{
    // Columns:  385 386 387 388 390 391 392 397 400/401 402 403 407 "JEB"
    static const std::vector<LinhaTipo> tabela = {
        {"mnuArq",         P::Visivel,      "SSSHSSSHSSSHH"},
        {"mnuConf",        P::Visivel,      "SSSHHSSHSHHHH"},
        {"mnuLYS",         P::Visivel,      "HHHHHHHSHHHHH"},
        {"mnuRst",         P::Visivel,      "SSSHHSSHSHHHH"},
        {"mnuInd1",        P::Visivel,      "SSSHHSSHSHHHH"},
        {"mnuIndJEB",      P::Visivel,      "HHHHHHHHHHHHS"},
        {"mnuIndLYS1",     P::Visivel,      "HHHHHHHSHHHHH"},
        {"mnuClb1",        P::Visivel,      "----HH--HHHH-"},
        {"mnuPUX96G3",     P::Visivel,      "HHHHHHHHHHHSH"},
        {"mnuROQ300",      P::Visivel,      "HHHSHHHHHHHHH"},
        {"mnuSOV",         P::Visivel,      "HHHHHHHHHSHHH"},
        {"mnuKAV_G4",      P::Visivel,      "HHHHSHHHHHSHH"},
        {"mnuClbLYS",      P::Visivel,      "HHHHHHHSHHHHH"},
        {"mnuCnfDsp",      P::Visivel,      "SHS-SSH-SSSS-"},
        {"mnuDsp1",        P::Visivel,      "S-S-SS--SHSH-"},
        {"mnuDsp2",        P::Visivel,      "S-S-SS--S-S--"},
        {"mnuDsp3",        P::Visivel,      "HHH-SS--HHSH-"},
        {"mnuCnfSd",       P::Visivel,      "SSH-SHH-HHSH-"},
        {"mnuCnfSD3",      P::Visivel,      "HH--HHH---H--"},
        {"mnuCnfSD3",      P::Habilitado,   "DD--DDD---D--"},
        {"mnuCnfSD4",      P::Visivel,      "HH--HHH---H--"},
        {"mnuCnfSD4",      P::Habilitado,   "DD--DDD---D--"},
        {"mnuSnlz",        P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuCfDsp",       P::Visivel,      "SSS-SSH-SSSS-"},
        {"mnuCfId",        P::Visivel,      "SSS-SSH-SHSH-"},
        {"mnusetclk",      P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuCnfMS",       P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuCnfEvt",      P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuInd2",        P::Visivel,      "SSSSSSSSSSSSS"},
        {"mnuDgF",         P::Visivel,      "SSSSSSSSSSSSS"},
        {"mnuLerMs",       P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuRgEv",        P::Visivel,      "HHSHHHHHSHHHH"},
        {"mnuKAVInd",      P::Habilitado,   "----D-----E--"},
        {"mnuKAVGrafHarm", P::Habilitado,   "----D-----E--"},
        {"mnuKAVTabHarm",  P::Habilitado,   "----D-----E--"},
        {"mnuKAVWaveForm", P::Habilitado,   "----D-----E--"},
    };
    return tabela;
}

// Each row has two cells read with the header's letters: comPorta when a port is configured,
// semPorta when not. mnuFchCm, hidden at design, is shown with a port and hidden without one.
// mnuLcnf, disabled at design, has 'E' in both cells, so it becomes enabled either way. mnuLYS has
// '-' without a port, so losing the port leaves it as it was.
const std::vector<LinhaPorta>& tabelaPorta()
{
    // item, property, with the port configured, without
    static const std::vector<LinhaPorta> tabela = {
        {"mnuInd1", P::Habilitado, 'E', 'D'},
        {"mnuInd2", P::Habilitado, 'E', 'D'},
        {"mnuRst", P::Habilitado, 'E', 'D'},
        {"mnuLcnf", P::Habilitado, 'E', 'E'},
        {"mnuFchCm", P::Visivel, 'S', 'H'},
        {"mnuIndDs", P::Habilitado, 'E', 'D'},
        {"mnuHst", P::Habilitado, 'E', 'D'},
        {"mnuCnfVl", P::Habilitado, 'E', 'D'},
        {"mnuGrCn", P::Habilitado, 'E', 'D'},
        {"mnuWrd", P::Habilitado, 'E', 'D'},
        {"mnuLYS", P::Habilitado, 'E', '-'},
        {"mnuIndLYS1", P::Habilitado, 'E', 'D'},
        {"mnuIndJEB", P::Habilitado, 'E', 'D'},
        {"mnuLYSDwLd_1", P::Habilitado, 'E', 'D'},
    };
    return tabela;
}

// Eleven column names, giving the positions of every tabelaAcesso cell string. kSemPalavra is last
// and is converted through QLatin1String, so its text is read as Latin-1.
const QStringList& colunasAcesso()
{
    static const QStringList colunas = {
        QStringLiteral("fabrica"),     QStringLiteral("calibracao"),     QStringLiteral("configuracao"),
        QStringLiteral("diagnostico"), QStringLiteral("consumoGeracao"), QStringLiteral("word"),
        QStringLiteral("ferramentas"), QStringLiteral("faw"),            QStringLiteral("relatorio"),
        QStringLiteral("loopPux96"),   QLatin1String(kSemPalavra),
    };
    return colunas;
}

// Cell c of a row belongs to column c of colunasAcesso(), and passo tells which step uses the row.
// The 'N' and 'R' cells pair up on code 388. With calibracao as the column, mnuClb1 ('N') is shown
// unless the code is 388, while mnuROQ300Clb ('R') is shown only when it is 388. So for code 388
// mnuClb1 stays as it was and mnuROQ300Clb appears. mnusetclk has two rows, one per property, both
// set only in the fabrica column (shown and enabled); its other columns leave it unchanged except
// the last, which hides it.
const std::vector<LinhaAcesso>& tabelaAcesso()
{
    // Columns: fabrica calibracao configuracao diagnostico consumoGeracao word
    //          ferramentas faw relatorio loopPux96 nenhuma
    static const std::vector<LinhaAcesso> tabela = {
        {"mnuClb1",         P::Visivel,      A::Ambos,   "SN--------H"},
        {"mnuRst1",         P::Habilitado,   A::Ambos,   "E-E-------D"},
        {"mnuRstMx",        P::Habilitado,   A::Ambos,   "E-E-------D"},
        {"mnuIndDs",        P::Visivel,      A::Ambos,   "S--S-------"},
        {"mnuRsFlh",        P::Visivel,      A::Ambos,   "SN--------H"},
        {"mnuCnfVl",        P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuGrCn",         P::Visivel,      A::Ambos,   "S---S-----H"},
        {"mnuWrd",          P::Visivel,      A::Ambos,   "S----S----H"},
        {"mnuMbT",          P::Visivel,      A::Ambos,   "S-----S---H"},
        {"mnuClbLYS",       P::Visivel,      A::Ambos,   "S---------H"},
        {"mnusetclk",       P::Visivel,      A::Ambos,   "S---------H"},
        {"mnusetclk",       P::Habilitado,   A::Ambos,   "E----------"},
        {"mnuFaw",          P::Visivel,      A::Ambos,   "S------S--H"},
        {"mnuLerMs",        P::Visivel,      A::Ambos,   "S----------"},
        {"mnuRel",          P::Visivel,      A::Ambos,   "S-------S-H"},
        {"mnuMdm_01",       P::Visivel,      A::Ambos,   "----------H"},
        {"mnuIndROQ300",    P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuROQ300Cnf",    P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuROQ300Clb",    P::Visivel,      A::Ambos,   "SR--------H"},
        {"mnuAjRTC",        P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuLSagSwell",    P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuLSagSwell_02", P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuLpDspPUX96",   P::Visivel,      A::Ambos,   "S--------SH"},
        {"mnuROQ300TG",     P::Visivel,      A::Ambos,   "S---------H"},
        {"mnuSOV",          P::Visivel,      A::SoFoco,  "S---------H"},
        {"mnuCnfSD1",       P::Visivel,      A::SoFoco,  "--S--------"},
        {"mnuCnfSd",        P::Habilitado,   A::SoTipo,  "E-E-------D"},
        {"mnuPUX96G3",      P::Visivel,      A::SoTipo,  "S----------"},
        {"mnuKAVSAClb",     P::Visivel,      A::SoTipo,  "S---------H"},
        {"mnuKAVG4CnfVlr",  P::Visivel,      A::SoTipo,  "S---------H"},
        {"mnuSOVClb",       P::Visivel,      A::SoTipo,  "S---------H"},
        {"mnuSOVCnfVl",     P::Visivel,      A::SoTipo,  "S---------H"},
        {"mnuPUXG3CnfVlr",  P::Visivel,      A::SoTipo,  "S---------H"},
        {"mnuPUXG3clb",     P::Visivel,      A::SoTipo,  "S---------H"},
    };
    // Returns the shared static table; each row keeps its place, so rows for the same item apply
    // in this order.
    return tabela;
}
