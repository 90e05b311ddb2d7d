# Unity batches: the files of a library or test program compile a few at a
# time as one translation unit, so that the precompiled header and the Qt
# headers are read once per batch instead of once per file. On a cold build
# that is most of the work; an edited file recompiles with its batch.
#
# Files of one batch share one scope: names a file keeps to itself (an
# anonymous namespace, static functions, file-scope constants) and its
# `using namespace` lines are seen by the files after it. A file compiles
# alone, listed below by file name, where such a name of its own is also a
# name of another file of its target or of a namespace another file opens
# with `using namespace`, or where it opens a namespace that shares a name
# with one another file opens. So no two files of a batch can clash,
# whichever batches they fall in. A new file that fails in a batch with a
# redefinition or an ambiguous name joins the list (or gives its helper a
# name of its own). -DQUEP_UNITY_BATCH=0 builds one file at a time.
set(QUEP_UNITY_BATCH 8 CACHE STRING "Files per unity batch (0 or 1: one file per translation unit)")

set(QUEP_UNITY_ALONE
    acesso.cpp acessochip.cpp blocosinalizacao.cpp blocoslave.cpp calibracao.cpp calibracao_test.cpp
    calibracaosov.cpp classiceditores.cpp classicfixtures.cpp codvariavel.cpp confcalibracao.cpp
    configfile.cpp decodclassico.cpp displayfixtures.cpp dwlrecorder.cpp escalaeditor.cpp
    eventoslogica.cpp exportacaosov.cpp frmaqui.cpp frmcfdsp01.cpp frmcfgc01.cpp frmcfgcv.cpp
    frmclb05.cpp frmclb06.cpp frmcnflpdsp01.cpp frmcnflysrs485.cpp frmcnfms.cpp frmcnfsnz.cpp
    frmcnfsr.cpp frmdspc.cpp frmdwld.cpp frmecnf.cpp frmfft01.cpp frmfncgn02.cpp frmfrgn01.cpp
    frmindc10.cpp frmindc15.cpp frmindc16.cpp frmindc6.cpp frmindc9.cpp frmindlys01.cpp
    frmindmdm01.cpp frmjeb.cpp frmjebhrm.cpp frmkavcnfsp.cpp frmkavcnfsr.cpp frmkavg4cfdsp01.cpp
    frmkavind.cpp frmkavsdoc1.cpp frmlcnf.cpp frmler_ev.cpp frmler_ev02.cpp frmler_ev03.cpp
    frmler_faw.cpp frmler_ms.cpp frmler_ms02.cpp frmler_ms04.cpp frmler_ms05.cpp frmler_osc_01.cpp
    frmmbt01.cpp frmosc.cpp frmprcf01.cpp frmptc07.cpp frmpuxg3clb03.cpp frmpuxg3cnf01.cpp
    frmpuxg3cnfsr.cpp frmpuxg3ind.cpp frmrdad.cpp frmrlt.cpp frmrltrd01.cpp frmroq300clb.cpp
    frmroq300cnf03.cpp frmroq300cnfms.cpp frmroq300cnfosc.cpp frmroq300cnfsag.cpp frmroq300ind4.cpp
    frmroq300ler_ms.cpp frmroq300ler_sag_02.cpp frmroq300osc_test.cpp frmroq300rtc.cpp
    frmroq300tst.cpp frmroq300tstesd.cpp frmsdoc.cpp frmsovclb.cpp frmsovclb03.cpp frmsovcnf01.cpp
    frmsovcnfeasd.cpp frmsovcnfsda.cpp frmsvoind.cpp geometriaosc.cpp grandezaskav.cpp
    imagempreconfig.cpp indicacaosov.cpp instrument.cpp instrument_test.cpp leitormassa.cpp
    listamassa.cpp looplys.cpp mapaeelegado.cpp maparegjeb.cpp maparegmedicao.cpp mestrelogica.cpp
    modem_test.cpp monitor.cpp oscillographyfile.cpp oscillographyfile_test.cpp painelleituras.cpp
    programaalarme.cpp pty_test.cpp pux96g3.cpp redecalib.cpp registroms.cpp roq300.cpp
    roq300servico.cpp sagswell.cpp sagswellfiles.cpp sagswelltela.cpp saidaanalogica.cpp
    saidaanalogicakav.cpp saidalogica.cpp servico.cpp servico_test.cpp settingsfile.cpp
    simport_test.cpp tabelavariaveis.cpp telacalibracao.cpp telacalibracao1k.cpp
    telacalibracao1ksaidas.cpp telacampos1k.cpp telaclbsov.cpp telaeventos.cpp telaindicacao.cpp
    telajeb.cpp telaleituraosc.cpp telaserial1k.cpp telasmenu.cpp telaumaconfig.cpp
    valordigitado.cpp valoresfabrica.cpp variaveismassa.cpp
    test_arquivorelatorio.cpp test_calibracao.cpp test_calibracaosov.cpp test_camposlogica.cpp
    test_config_roundtrip_pty.cpp test_decodclassico.cpp test_displayfixo.cpp test_displays_pty.cpp
    test_editorlogica.cpp test_eventoslogica.cpp test_exportacaosov.cpp test_frmabrrlt.cpp
    test_frmcfdsp01.cpp test_frmcfgc01.cpp test_frmcfgcv.cpp test_frmclb05.cpp test_frmclb06.cpp
    test_frmcnfevt.cpp test_frmcnflpdsp01.cpp test_frmcnfms.cpp test_frmcnfsnz.cpp test_frmdfs1.cpp
    test_frmdspc.cpp test_frmdwld.cpp test_frmfft01.cpp test_frmkavcnfsda.cpp test_frmkavcnfsp.cpp
    test_frmkavcnfsr.cpp test_frmkavg3ind.cpp test_frmkavg4cfdsp01.cpp test_frmkavg4cnf.cpp
    test_frmkavg4cnfms.cpp test_frmkavg4fo.cpp test_frmkavsdoc1.cpp test_frmlcnf.cpp
    test_frmler_ev.cpp test_frmler_ev02.cpp test_frmler_ev03.cpp test_frmler_faw.cpp
    test_frmler_ms.cpp test_frmler_ms02.cpp test_frmler_ms03.cpp test_frmlyslpd.cpp test_frmosc.cpp
    test_frmprcf01.cpp test_frmpuxg3cnf.cpp test_frmpuxg3cnf01.cpp test_frmpuxg3cnfsr.cpp
    test_frmrltrd01.cpp test_frmroq300cnfms.cpp test_frmroq300cnfosc.cpp test_frmroq300cnfsag.cpp
    test_frmroq300cnfsr.cpp test_frmroq300ler_ms.cpp test_frmroq300ler_sag.cpp
    test_frmroq300ler_sag_02.cpp test_frmroq300ler_sag_03.cpp test_frmroq300ler_sag_04.cpp
    test_frmsdoc.cpp test_frmsovcnfrs485.cpp test_frmsovcnfsda.cpp test_frmsovfms.cpp
    test_frmsvoind.cpp test_harmonicoslogica.cpp test_imagempreconfig.cpp test_indicacao_pty.cpp
    test_kav144.cpp test_kavsa_indicacao_pty.cpp test_lidos.cpp test_linkserial.cpp test_logica.cpp
    test_lys144_pty.cpp test_mapaeelegado.cpp test_modem_pty.cpp test_ondalogica.cpp
    test_ondas_pty.cpp test_oscilografia_pty.cpp test_polling_bench.cpp test_portas.cpp
    test_pux96g3_indicacao_pty.cpp test_redelogica.cpp test_registroms.cpp test_relogio_pty.cpp
    test_reset.cpp test_rltrd_pty.cpp test_roq300_bench.cpp test_roq300_indicacao_bench.cpp
    test_roq300_indicacao_pty.cpp test_roq300_relogio_pty.cpp test_roq300_sag_bench.cpp
    test_roq300_servico_bench.cpp test_sagswellflash.cpp test_saida_digital_pty.cpp
    test_saidalogica.cpp test_servico_bench.cpp test_sinalizacao_pty.cpp
    test_sov144_calibracao_pty.cpp test_telas.cpp test_umaconfig.cpp test_variaveis.cpp
    test_variaveismassa.cpp
)

function(quep_unity target)
  if(QUEP_UNITY_BATCH LESS 2)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUEP_UNITY_BATCH})
  get_target_property(srcs ${target} SOURCES)
  foreach(s ${srcs})
    get_filename_component(n ${s} NAME)
    if(n IN_LIST QUEP_UNITY_ALONE)
      set_source_files_properties(${s} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
