// The plug-in's SELECT texts, in both dialects, run on the fixture database through OpenQuery and
// OpenRecordset. A corpus row holds one statement's SQL Server and DB2 texts (nullptr where that
// kind has no text of its own) and optionally a value checked in the first row. The order-line
// query and batch screen texts are composed from their pieces, as the screens compose them.
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include "platform/data/Recordset.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

struct TStatement {
    const char* Name;
    const char* SqlServer; // text sent under "SQLSERVER", or nullptr
    const char* Db2;       // text sent under "DB2", or nullptr
    const char* Column;    // checked in the first row, or nullptr
    const char* Value;
};

// Representative values: goods 100100001 (packs 6/12/24), department 02, supplier 01.
const TStatement kCorpus[] = {
    {"dept code length",
     "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1",
     "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only",
     "f_len", "2"},
    {"business state, department row first",
     "select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='100100001' union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='02') and kz.f_spbm='100100001' order by f_bmlx Desc",
     nullptr,
     "f_jyztbm", "0001"},
    {"business state by batch",
     " select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='100100003' and a.f_spph='B001') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='100100003'",
     nullptr,
     "f_jyztbm", "0001"},
    {"state probe",
     "select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm ",
     nullptr,
     nullptr, nullptr},
    {"deal mode",
     "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='01' and f_spbm='100100001'",
     nullptr,
     "f_jyfs", "0"},
    {"bundle",
     "Select f_spbm from tbkbsp Where f_spbm='100100005'",
     nullptr,
     "f_spbm", "100100005"},
    {"base unit",
     "Select top 1 da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='100100001'",
     nullptr,
     "f_xh", "0"},
    {"largest pack",
     "Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='100100001') and f_spbm='100100001'",
     "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='100100001') and f_spbm='100100001' fetch first 1 row only",
     "f_dwbl", "24"},
    {"restricted",
     " select f_spbm from tbyxjjsxda where (f_spbm='100100005') and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='02')) ",
     nullptr,
     "f_spbm", "100100005"},
    {"period",
     "Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ",
     nullptr,
     nullptr, nullptr},
    {"stock",
     "Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb202601_ckslyhj where f_ckbm like '02%' and f_spbm='100100001'",
     nullptr,
     "f_sl", "240"},
    {"goods fill",
     "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='100100001'",
     nullptr,
     "f_spmc", "矿泉水"},
    {"goods fill with sub-code",
     "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='100100004' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm ='100100004'",
     nullptr,
     "f_sptm_1", "6900000000010"},
    {"goods by name",
     nullptr,
     "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%水%' order by f_spmc fetch first 1000 row only",
     "f_spbm", "100100001"},
    {"supplier by name",
     "Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (1=1) and  f_csmc Like '%饮料%' order by f_csbm ",
     nullptr,
     "f_csbm", "02"},
    {"import line",
     "Select Spda.f_Spbm,spda.f_Sphh,spda.f_Spmc,IsNull(tm.f_sptm,'') f_Sptm,spda.f_Spcd, spda.f_ggxh,spda.f_jldw f_Bzjldw,spda.f_Zhjj,spda.f_xskz, IsNull(spda.f_phhs,0) f_phhs,IsNull(spda.f_zmqy,0) f_zmqy, IsNull(tm.f_Xh,0) f_Jldwlx,IsNull(tm.f_Jldw,'') f_Jldw,IsNull(tm.f_Dwbl,1) f_Dwbl,12 f_dhsl, Case When spda.f_zhjj<0.005 Then spda.f_Xsdj/(1+Spda.f_Sl/100) else spda.f_zhjj End f_dhdj, spda.f_sl,spda.f_Xsdj f_Lsdj  from tbSpda spda  Left Join tbsptm tm on (spda.f_spbm=tm.f_spbm and tm.f_xh=(select top 1 f_xh from tbsptm where f_spbm=tm.f_spbm order by f_dwbl))  Where Spda.f_Spbm='100100001' Order by Spda.f_Spbm,tm.f_Dwbl",
     "Select Spda.f_Spbm,spda.f_Sphh,spda.f_Spmc,IsNull(tm.f_sptm,'') f_Sptm,spda.f_Spcd, spda.f_ggxh,spda.f_jldw f_Bzjldw,spda.f_Zhjj,spda.f_xskz, IsNull(spda.f_phhs,0) f_phhs,IsNull(spda.f_zmqy,0) f_zmqy, IsNull(tm.f_Xh,0) f_Jldwlx,IsNull(tm.f_Jldw,'') f_Jldw,IsNull(tm.f_Dwbl,1) f_Dwbl,12 f_dhsl, Case When spda.f_zhjj<0.005 Then spda.f_Xsdj/(1+Spda.f_Sl/100) else spda.f_zhjj End f_dhdj, spda.f_sl,spda.f_Xsdj f_Lsdj  from tbSpda spda  Left join  ( select * from tbsptm a  where f_xh = (select  f_xh from tbsptm where f_spbm=a.f_spbm order by f_dwbl Fetch First 1 Rows Only)  ) tm  on spda.f_spbm=tm.f_spbm  Where Spda.f_Spbm='100100001' Order by Spda.f_Spbm,tm.f_Dwbl ",
     "f_Dwbl", "1"},
    {"receiving department address",
     "select f_dz,f_lxdh,f_cz from tbbmda where f_bmbm='0201'",
     "select f_dz,f_lxdh,f_cz from tbbmda where f_bmbm='0201'",
     "f_dz", "中山路0201号"},
    {"sub-codes of a loaded or imported goods",
     "Select * from tbzmda where f_spbm='100100004'",
     "Select * from tbzmda where f_spbm='100100004'",
     "f_zmbm", "L"},
    {"departments by name",
     "Select Top 1000 * from tbbmda where (f_bmlx='02') and  f_bmmc Like '%店%' And f_kzbz ='0'  And f_bmbm in ('0201','0202') ",
     nullptr,
     "f_bmbm", "0201"},
    {"departments by name",
     nullptr,
     "Select * from tbbmda where (f_bmlx='02') and  f_bmmc Like '%店%'   order by f_bmbm fetch first 1000 row only",
     "f_bmmc", "直营门店"},
    {"department level",
     "Select * from tbbmda where (f_bmlx='02') and f_jb=2 and  f_bmbm Like '02%'    order by f_bmbm",
     nullptr,
     "f_bmbm", "0201"},
    {"pack units",
     "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='100100001' order by f_xh",
     nullptr,
     "f_jldw_", "包"},
    {"reasons",
     "Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like 'ZL%'",
     nullptr,
     "f_yymc", "质量问题"},
    {"sub-codes",
     " select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='100100004' and f_zmbm Like '%' order by f_zmbm",
     nullptr,
     "f_zmbm", "L"},
    {"sub-code barcode",
     "Select f_sptm from tbSptm where f_spbm='100100004' and f_zmbm='M'",
     nullptr,
     "f_sptm", "6900000000901"},
    // The pop-up lookups: list, level, fill and pick statements with an apostrophe where a text goes.
    {"lookup goods by name",
     "Select distinct top 1000 f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg,' ' f_sptm  from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%水%' order by f_spmc",
     "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%水%' order by f_spmc fetch first 1000 row only",
     "f_spbm", "100100001"},
    {"lookup goods by article, exact",
     "Select distinct top 1000 f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = 'A''1' order by f_sphh",
     "Select distinct f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh = 'A''1' order by f_sphh fetch first 1000 row only",
     nullptr, nullptr},
    {"lookup goods by article, prefix",
     "Select distinct top 1000 f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh Like 'A''1%' order by f_sphh",
     "Select distinct f_spbm,f_sphh,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_mj=1 and f_sphh Like 'A''1%' order by f_sphh fetch first 1000 row only",
     nullptr, nullptr},
    {"lookup goods by barcode",
     "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and tm.f_dwbl=1 and tm.f_sptm Like '69%' order by tm.f_sptm",
     "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,zm.f_zmmc,zm.f_ggxh f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj  from tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm,tbspda da where tm.f_spbm=da.f_spbm  and tm.f_dwbl=1 and tm.f_sptm Like '69%' order by tm.f_sptm fetch first 1000 row only",
     "f_spbm", "100100001"},
    {"lookup goods fill",
     "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='100100001' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm ='100100001'",
     "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='100100001' and a.f_sptm<>''  order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='100100001' ",
     "f_sptm", "6900000000001"},
    {"lookup goods pick",
     "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='100100001'",
     "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='100100001' fetch first 1 row only",
     "f_sptm", "6900000000001"},
    {"multi goods by name",
     "Select distinct top 1000 da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )   left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm  where da.f_spmc Like '%水%' order by da.f_spbm",
     "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and  a.f_zmbm=zm.f_zmbm and a.f_spbm in (select f_spbm from tbspda where f_spmc Like '%水%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_spmc Like '%水%' order by da.f_spbm fetch first 1000 row only ",
     "f_spbm", "100100001"},
    {"multi goods by article, exact",
     "Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh = 'A''1' order by da.f_spbm",
     "Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm and a.f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh ='A''1') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_mj=1 and da.f_sphh = 'A''1' order by da.f_spbm fetch first 1000 row only ",
     nullptr, nullptr},
    {"multi goods by article, prefix",
     "Select distinct top 1000 da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl ) left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_mj=1 and da.f_sphh Like 'A''1%' order by da.f_spbm",
     "Select distinct da.f_spbm,da.f_sphh,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm ,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(cs.f_csmc,'') f_csmc,isnull(tm.f_zmgg,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm  left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_spbm=zm.f_spbm and a.f_zmbm=zm.f_zmbm where a.f_spbm in (select f_spbm from tbspda where f_mj=1 and f_sphh Like 'A''1%') and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm on da.f_spbm=tm.f_spbm where da.f_mj=1 and f_sphh Like 'A''1%' order by da.f_spbm fetch first 1000 row only ",
     nullptr, nullptr},
    {"multi goods by barcode",
     "Select distinct top 1000 tm.f_spbm,tm.f_sptm,tm.f_zmbm,IsNull(zm.f_zmmc,'') f_zmmc,IsNull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj from tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm,tbspda da where tm.f_spbm=da.f_spbm and tm.f_sptm Like '69%' order by tm.f_spbm",
     "Select distinct tm.f_spbm,tm.f_sptm,tm.f_zmbm,IsNull(zm.f_zmmc,'') f_zmmc,IsNull(zm.f_ggxh,'') f_zmgg,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj from tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm,tbspda da where tm.f_spbm=da.f_spbm and tm.f_sptm Like '69%' order by tm.f_spbm  fetch first 1000 row only ",
     nullptr, nullptr},
    {"multi goods code level",
     "Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_Sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join tbsptm tm on da.f_spbm=tm.f_spbm and tm.f_Xh=(Select top 1 f_Xh from tbSptm where f_Spbm=da.f_Spbm and f_sptm<>'' order by f_Dwbl )  left  join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_jb=3 and da.f_spbm Like '1001%' order by da.f_spbm",
     "Select distinct da.f_spbm,da.f_spmc,da.f_sphh,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_mj,da.f_xsdj,IsNull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg    from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm Like '1001%' and f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) tm  on da.f_spbm=tm.f_spbm where da.f_jb=3 and da.f_spbm Like '1001%' order by da.f_spbm",
     "f_spbm", "100100001"},
    {"multi goods fill",
     "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm  where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='100100004' and a.f_sptm<>'' order by f_Dwbl) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='100100004'",
     "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_zmgg,'') f_zmgg,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a,tbzmda zm where a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm and a.f_spbm ='100100004' and a.f_sptm<>'' order by f_Dwbl fetch first 1 rows only) tm on da.f_spbm=tm.f_spbm where da.f_spbm ='100100004' ",
     "f_zmbm", "M"},
    {"partners by mnemonic",
     "Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (f_cslx='0') and  f_zjf Like '%''%' order by f_csbm ",
     "Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (f_cslx='0') and  f_zjf Like '%''%' order by f_csbm fetch first 1000 row only",
     nullptr, nullptr},
    {"departments by name, no conditions",
     "Select Top 1000 * from tbbmda where (f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12') and  f_bmmc Like '%店%'   ",
     "Select * from tbbmda where (f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12') and  f_bmmc Like '%店%'    order by f_bmbm fetch first 1000 row only",
     "f_bmbm", "02"},
    {"customer classes by name",
     "Select Top 1000 f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like '%a''b%'",
     "Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_khflmc Like '%a''b%' fetch first 1000 row only",
     nullptr, nullptr},
    {"dept classes by name",
     "Select Top 1000 f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_bmflmc Like '%直营%'",
     "Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_bmflmc Like '%直营%' fetch first 1000 row only",
     "f_bmflbm", "A"},
    {"check areas by name",
     "Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like '%a''b%'",
     "Select distinct f_qybm,f_qymc,f_jb,f_mj from tbpdqy where f_qymc Like '%a''b%'order by f_qybm fetch first 1000 row only",
     nullptr, nullptr},
    {"channel fee items by name",
     "select top 1000 f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and xm.f_tdbm=td.f_tdbm and f_clxmmc like '%a''b%' order by f_clxmbm ",
     "select f_clxmbm,f_clxmmc,f_sfbz,f_mj,f_jb from tbtdclxmda xm,tbtdda td where f_mj=1 and xm.f_tdbm=td.f_tdbm and f_clxmmc like '%a''b%' order by f_clxmbm fetch first 1000 row only",
     nullptr, nullptr},
    {"warehouses by name",
     "Select Top 1000 f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%店仓%'",
     "Select f_ckbm,f_ckmc,f_mj from tbckda where f_ckmc Like '%店仓%'order by f_ckbm fetch first 1000 row only",
     "f_ckbm", "0201"},
    {"display items by name",
     "Select Top 1000 da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt,(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = 'T1' and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>'b''n' and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da where da.f_Tdbm = 'T1' And da.f_ztbz='0' and da.f_clxmmc Like '%a''b%' and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh='H2')) and da.f_hsdwh='H1'  order by da.f_clxmbm",
     "Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt,(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = 'T1' and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>'b''n' and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da where da.f_Tdbm = 'T1' And da.f_ztbz='0' and da.f_clxmmc Like '%a''b%' and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh='H2')) and da.f_hsdwh='H1'  order by da.f_clxmbm  fetch first 1000 row only",
     nullptr, nullptr},
    {"lookup current period",
     "Select f_Csz from tbSysMsg Where f_Csmc='dqny'",
     nullptr,
     "f_Csz", "202601"},
    {"lookup goods min level",
     "Select min(f_jb) as m_jb from tbspda where f_spbm Like '1001%'",
     nullptr,
     "m_jb", "2"},
    {"lookup goods code level",
     "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_sphh,f_ggxh,f_spcd,da.f_mj,f_xsdj from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where da.f_jb=3 and f_spbm Like '1001%' order by f_spbm",
     nullptr,
     "f_spbm", "100100001"},
    {"lookup goods barcode level",
     "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_spcd,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_spbm=zm.f_spbm and tm.f_zmbm=zm.f_zmbm   where da.f_jb=3 and tm.f_dwbl=1 and da.f_spbm Like '1001%' order by da.f_spbm",
     nullptr,
     "f_sptm", "6900000000001"},
    {"lookup goods fill by barcode",
     "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,tm.f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_spbm=zm.f_spbm and zm.f_zmbm=tm.f_zmbm where da.f_spbm=tm.f_spbm  and tm.f_sptm ='6900000000901'",
     nullptr,
     "f_zmbm", "M"},
    {"lookup goods pick by barcode",
     "Select distinct da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,tm.f_sptm,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm where da.f_spbm=tm.f_spbm and tm.f_sptm='6900000000901' and tm.f_spbm ='100100004'",
     nullptr,
     "f_spbm", "100100004"},
    {"multi goods barcode level",
     "Select distinct da.f_spbm,da.f_spmc,f_phhs,f_zmqy,da.f_ggxh,da.f_mj,da.f_xsdj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg from tbspda da  left join tbsptm tm on da.f_spbm=tm.f_spbm  left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and zm.f_spbm=tm.f_spbm where da.f_jb=3 and da.f_spbm Like '1001%' order by da.f_spbm",
     nullptr,
     nullptr, nullptr},
    {"multi goods fill by barcode",
     "Select da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,tm.f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(zm.f_zmmc,'') f_zmmc,isnull(zm.f_ggxh,'') f_zmgg,tm.f_xh,tm.f_jldw f_jldw_,tm.f_dwbl,da.f_xsdj f_xsdj_ from tbspda da ,tbsptm tm left join tbzmda zm on tm.f_zmbm=zm.f_zmbm and tm.f_spbm=zm.f_spbm where da.f_spbm=tm.f_spbm and tm.f_sptm ='6900000000901'",
     nullptr,
     "f_zmmc", "尺码M"},
    {"partner min level",
     "Select min(f_jb) as m_jb from tbcsda where (f_cslx='0') and f_csbm Like '0%'",
     nullptr,
     "m_jb", "1"},
    {"partner level",
     "Select f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (f_cslx='0') and f_jb=1 and  f_csbm Like '0%' order by f_csbm ",
     nullptr,
     "f_csbm", "01"},
    {"partner pick",
     "select f_csbm,f_csmc,f_zjf,f_jb,f_kzbz,f_lxr,f_dh,f_dz,f_sh,f_mj from tbcsda where f_csbm='01'",
     nullptr,
     "f_csmc", "华北食品有限公司"},
    {"department min level",
     "Select min(f_jb) as m_jb from tbbmda where (f_bmlx='00' or f_bmlx='01' or f_bmlx='02' or f_bmlx='03' or f_bmlx='04' or f_bmlx='10' or f_bmlx='11' or f_bmlx='12') and f_bmbm Like '02%'  And f_kzbz ='0'  And f_bmbm in ('0201','0202') ",
     nullptr,
     "m_jb", "2"},
    {"department pick",
     "select f_bmbm,f_bmmc,f_bmlx,f_jb,f_mj,f_pszq from tbbmda where f_bmbm='0201' order by f_bmbm",
     nullptr,
     "f_bmlx", "02"},
    {"pack units with base unit",
     "Select * from (Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='100100001' union all Select f_spbm,'' f_sptm,0 f_xh,f_jldw f_jldw_,1 f_dwbl from tbspda where f_spbm='100100001') pk order by f_xh",
     nullptr,
     "f_xh", "0"},
    {"pack unit pick",
     "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_xh=2 and f_spbm='100100001'",
     nullptr,
     "f_dwbl", "12"},
    {"base unit barcode",
     "Select f_sptm from tbsptm where f_spbm='100100001' and f_dwbl=1 and f_sptm<>'' order by f_xh",
     nullptr,
     "f_sptm", "6900000000001"},
    {"reasons by code",
     "Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and f_yybm Like '000%'",
     nullptr,
     "f_yybm", "0001"},
    {"sub-codes by name",
     " select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='100100004' and f_zmmc Like '尺码%' order by f_zmbm",
     nullptr,
     "f_zmbm", "L"},
    {"customer class min level",
     "Select min(f_jb) as m_jb from tbfxkhflda where f_khflbm Like '0%'",
     nullptr,
     nullptr, nullptr},
    {"customer class level",
     "Select f_khflbm,f_khflmc,f_mj from tbfxkhflda where f_jb=1 and  f_khflbm Like '0%'",
     nullptr,
     nullptr, nullptr},
    {"dept class at a level",
     "Select f_bmflbm,f_bmflmc,f_mj from tbbmflda where f_jb=1 and  f_bmflmc Like '直营%' and  f_bmflbm Like 'A%'",
     nullptr,
     "f_bmflmc", "直营店类"},
    {"dept class pick",
     "select f_bmflbm,f_bmflmc,f_jb,f_mj from tbbmflda where f_bmflbm='A'",
     nullptr,
     "f_mj", "1"},
    {"customers by name",
     "SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csmc like '%a''b%'",
     nullptr,
     nullptr, nullptr},
    {"customer min level",
     "SELECT min(f_jb) as m_jb FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm like '0%'",
     nullptr,
     nullptr, nullptr},
    {"customer level",
     "SELECT f_csbm ,f_csmc,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_jb = 1 AND f_csbm like '0%'",
     nullptr,
     nullptr, nullptr},
    {"customer pick",
     "SELECT f_csbm, f_csmc, f_jb,f_mj FROM tbcsda WHERE f_cslx in('1', '2') AND f_csbm = '0'",
     nullptr,
     nullptr, nullptr},
    {"check area min level",
     "Select min(f_jb) as m_jb from tbpdqy where f_qybm Like '0%'",
     nullptr,
     nullptr, nullptr},
    {"check area level",
     "Select * from tbpdqy where  f_jb=1 and  f_qybm Like '0%'  order by f_qybm",
     nullptr,
     nullptr, nullptr},
    {"check area pick",
     " select * from tbpdqy where f_qybm='0'",
     nullptr,
     nullptr, nullptr},
    {"channel fee min level",
     "Select min(f_jb) as m_jb from tbtdclxmda where f_clxmbm like '0%'",
     nullptr,
     nullptr, nullptr},
    {"channel fee level",
     " select f_clxmbm,f_clxmmc,f_sfbz,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and xm.f_jb=1 and f_clxmbm like '0%' order by f_clxmbm",
     nullptr,
     nullptr, nullptr},
    {"channel fee pick",
     " select f_clxmbm,f_clxmmc,f_sfbz,f_jb,f_mj from tbtdclxmda xm,tbtdda td where xm.f_tdbm=td.f_tdbm and f_clxmbm='0'  order by f_clxmbm",
     nullptr,
     nullptr, nullptr},
    {"warehouse min level",
     "Select min(f_jb) as m_jb from tbckda where f_ckbm Like '02%' and f_jb<=1",
     nullptr,
     "m_jb", "1"},
    {"warehouse level",
     "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj from tbckda ckda where ckda.f_jb=1 and ckda.f_ckbm Like '02%'",
     nullptr,
     "f_ckmc", "一号店仓"},
    {"warehouse level with stock",
     "Select ckda.f_ckbm,ckda.f_ckmc,ckda.f_mj,isnull(cksl.f_qcsl+cksl.f_jhsl+cksl.f_yrsl+cksl.f_brsl+cksl.f_sysl+cksl.f_pssl-cksl.f_xssl-cksl.f_ycsl-cksl.f_bcsl-cksl.f_shsl-cksl.f_phsl,0) f_hjsl from tbckda ckda left join tb202601_ckslyhj cksl on (ckda.f_ckbm=cksl.f_ckbm and cksl.f_spbm='100100001') where ckda.f_jb=1 and  ckda.f_ckbm Like '02%'",
     nullptr,
     "f_hjsl", "120"},
    {"warehouse pick",
     "select f_ckbm,f_ckmc,f_jb,f_mj from tbckda where f_ckbm='0201'",
     nullptr,
     "f_mj", "1"},
    {"split level parameter",
     "select f_csz from tbsysmsg where f_csmc='fgckjb'",
     nullptr,
     nullptr, nullptr},
    {"deepest final warehouse",
     "select isnull(max(f_jb),0) f_jb from tbckda where f_mj=1",
     nullptr,
     "f_jb", "1"},
    {"warehouse code length",
     "select distinct isnull(len(f_ckbm),20) f_len from tbckda where f_jb=1",
     nullptr,
     "f_len", "4"},
    {"display item min level",
     "Select min(da.f_jb) as m_jb from tbTdclxmda da where da.f_Tdbm = 'T1' And da.f_ztbz='0' and  da.f_clxmbm Like '0%' and da.f_hsdwh='H1' ",
     nullptr,
     nullptr, nullptr},
    {"display item level",
     "Select da.f_clxmbm,da.f_clxmmc,da.f_hsdwh,da.f_sfbz,da.f_xmsx,da.f_xmzt,(select max(zb.f_jsrq) from tbTdspzb zb,tbTdspcb cb where zb.f_Tdbm = 'T1' and zb.f_hsdwh=cb.f_hsdwh and cb.f_hsdwh=da.f_hsdwh And zb.f_djh=cb.f_djh and zb.f_djh<>'b''n' and cb.f_xmbm=da.f_clxmbm and zb.f_zt in ('1','2')) f_maxjsrq,da.f_mj from tbTdclxmda da where da.f_Tdbm = 'T1' And da.f_ztbz='0' and da.f_jb=1 and  da.f_clxmbm Like '0%' and (da.f_bmbm='' or da.f_bmbm in (select f_bmbm from tbbmda where f_hsdwh='H2')) and da.f_hsdwh='H1'  order by da.f_clxmbm",
     nullptr,
     nullptr, nullptr},
    {"display item pick",
     "select f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh from tbTdclxmda where f_clxmbm='0'  order by f_clxmbm",
     nullptr,
     nullptr, nullptr},
    {"aux classes",
     "Select f_id,f_flbm,f_flmc,f_jb from tbspfzfl where f_id=1 and f_mj=1 and f_flmc Like 'a''b%'",
     nullptr,
     nullptr, nullptr},
    {"aux class ex min level",
     "Select min(f_jb) as m_jb from tbSpfzfl where f_ID = 1 And f_Flbm Like '0%'",
     nullptr,
     nullptr, nullptr},
    {"aux class ex level",
     "Select * from tbSpfzfl where f_ID = 1 And f_Jb=1 and  f_Flbm Like '0%' order by f_Flbm",
     nullptr,
     nullptr, nullptr},
    {"aux class ex pick",
     "select f_flbm,f_flmc,f_jb,f_mj from tbspfzfl where f_flbm='0' and f_id=1",
     nullptr,
     nullptr, nullptr},
};

// ---- The runner: one statement under one database kind, through either member. ----

struct TResult {
    QStringList Names;
    QList<QVariantList> Rows;

    QVariant Cell(int row, const QString& name) const
    {
        const int col = Names.indexOf(QRegularExpression(
            QStringLiteral("^%1$").arg(QRegularExpression::escape(name)),
            QRegularExpression::CaseInsensitiveOption));
        return col < 0 || row >= Rows.size() ? QVariant(QStringLiteral("<no cell>")) : Rows[row][col];
    }
};

enum class TVia { Query, Recordset };

class THostStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDir = std::make_unique<QTemporaryDir>();
        CreateHostFixture(Path());
    }
    static void TearDownTestSuite() { FDir.reset(); }
    static QString Path() { return FDir->filePath(QStringLiteral("corpus.db")); }

    // Fails the test (and answers no rows) when the host refuses the statement.
    static TResult Run(const QString& kind, const QString& sql, TVia via, const std::string& what)
    {
        THostOptions o;
        o.DatabasePath = Path();
        o.DatabaseKind = kind;
        auto host = TCoorDispHost::Create(o);
        QVariant data;
        TResult r;
        const bool ok = via == TVia::Query ? host->OpenQuery(sql, data) : host->OpenRecordset(sql, data);
        EXPECT_TRUE(ok) << what << " " << kind.toStdString() << ": "
                        << data.toStringList().join("|").toStdString();
        if (!ok)
            return r;
        if (via == TVia::Query) {
            const TPacketData p = DecodeDataPacket(data.toByteArray());
            for (const auto& f : p.Fields)
                r.Names << f.Name;
            r.Rows = p.Rows;
        } else {
            const RecordsetPtr rs = VariantToRecordset(data);
            EXPECT_TRUE(rs) << what;
            if (!rs)
                return r;
            const TRecordStore& st = rs->Store();
            for (const TFieldDef& f : st.FieldDefs())
                r.Names << f.Name;
            for (int i = 0; i < st.RowCount(); ++i) {
                QVariantList row;
                for (int c = 0; c < st.FieldCount(); ++c)
                    row << st.Value(i, c);
                r.Rows << row;
            }
        }
        return r;
    }

    // Numbers compare within rounding noise, everything else as text.
    static void ExpectCell(const TResult& r, const char* column, const char* value, const std::string& what)
    {
        const QVariant got = r.Cell(0, QString::fromUtf8(column));
        bool expNum = false, gotNum = false;
        const double e = QString::fromUtf8(value).toDouble(&expNum);
        const double g = got.toString().toDouble(&gotNum);
        if (expNum && gotNum)
            EXPECT_NEAR(g, e, 1e-9) << what << " " << column;
        else
            EXPECT_EQ(got.toString(), QString::fromUtf8(value)) << what << " " << column;
    }

    static inline std::unique_ptr<QTemporaryDir> FDir;
};

// ---- The order-line query's texts. ----

QString StateList(const QString& states)
{
    QStringList codes;
    for (QChar c : states)
        codes << QStringLiteral("'%1'").arg(c);
    return QStringLiteral("(") + codes.join(QLatin1Char(',')) + QStringLiteral(")");
}

// Whole packs and loose units of a quantity, by the goods' largest pack ratio.
QString SplitHead(bool db2)
{
    return db2 ? QStringLiteral("case when round(IsNull(sptm.f_dwbl,1),3) = 1 then ")
               : QStringLiteral("case round(IsNull(sptm.f_dwbl,1),3) when 1 then ");
}
QString Packs(bool db2, const QString& q)
{
    return SplitHead(db2) + QStringLiteral("0 else floor(cast(") + q
        + QStringLiteral("/IsNull(sptm.f_dwbl,1) as int)) end");
}
QString Loose(bool db2, const QString& thenValue, const QString& q)
{
    return SplitHead(db2) + thenValue + QStringLiteral(" else ") + q + QStringLiteral("-floor(cast(") + q
        + QStringLiteral("/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end");
}

const char* const kOrderType =
    "case zb.f_ddlx when '1' then '采购订单' when '2' then '直配订单' when '3' then '配送订单' when '4' then '要配订单' when '5' then '销售订单' end f_ddlx";
const char* const kOrderState =
    "case zb.f_ddzt when '0' then '待确定' when '1' then '确定' when '2' then '终止' when '3' then '中止' end f_ddzt";
const char* const kLargestPackSqlServer =
    "and f_Xh=(select f_xh from (Select top 1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) ";
const char* const kLargestPackDb2Tail =
    " and  f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = Sptm.f_Spbm ";

struct TOrderLineQuery {
    int View;
    const char* States; // state codes, e.g. "01"
    const char* Begin;
    const char* End;
    const char* Condition;
    bool ByBatch;
    bool BySubCode;
};

// The view-0 item of each of the 54 columns.
QList<QPair<QString, QString>> DetailItems(bool db2)
{
    return {
        {"f_djh", "zb.f_djh"}, {"f_ddlx", kOrderType}, {"f_spbm", "cb.f_spbm"},
        {"f_sphh", "spda.f_sphh"}, {"f_sppp", "spda.f_sppp"}, {"f_sptm", "cb.f_sptm"},
        {"f_spmc", "spda.f_spmc"}, {"f_ggxh", "spda.f_ggxh"}, {"f_zbdhbz", "zb.f_zbdhbz"},
        {"f_dhbmbm", "zb.f_dhbm f_dhbmbm"}, {"f_dhbmmc", "bmda.f_bmmc f_dhbmmc"},
        {"f_bdbm", "zb.f_chbm f_bdbm"}, {"f_rhbm", "zb.f_rhbm"}, {"f_rhmc", "rhda.f_bmmc f_rhmc"},
        {"f_bdmc", "csda.f_csmc f_bdmc"}, {"f_dhrq", "zb.f_dhrq"}, {"f_ddyxrq", "zb.f_yxrq f_ddyxrq"},
        {"f_zdrbm", "zb.f_zdrbm"}, {"f_zdrmc", "zb.f_zdrmc"}, {"f_qrrbm", "zb.f_qrrbm"},
        {"f_qrrmc", "zb.f_qrrmc"}, {"f_ddzt", kOrderState}, {"f_zzrbm", "zb.f_zzrbm"},
        {"f_zzrmc", "zb.f_zzrmc"}, {"f_zzbz", "zb.f_zzbz"}, {"f_jldw", "spda.f_jldw"},
        {"f_dwbl", "IsNull(sptm.f_dwbl,1) f_dwbl"},
        {"f_dhzjsl", Packs(db2, "cb.f_dhsl") + " f_dhzjsl"},
        {"f_dhltsl", Loose(db2, "cb.f_dhsl", "cb.f_dhsl") + " f_dhltsl"},
        {"f_sllxl", "cb.f_lxsl/cb.f_dhsl*100 f_sllxl"},
        {"f_phhs", "case spda.f_phhs when 1 then '是'  else '否' end f_phhs"},
        {"f_zmqy", "case spda.f_zmqy when 1 then '是'  else '否' end f_zmqy"},
        {"f_spph", "cb.f_spph"}, {"f_scrq", "cb.f_scrq"}, {"f_zmbm", "cb.f_zmbm"},
        {"f_zmmc", "zmda.f_zmmc"}, {"f_dhsl", "cb.f_dhsl"}, {"f_dhdj", "cb.f_dhdj"},
        {"f_dhje", "cb.f_dhje"}, {"f_hsdj", "cb.f_dhdj*(1+cb.f_sl/100) f_hsdj"},
        {"f_hsje", "cb.f_dhje+cb.f_dhsj f_hsje"}, {"f_sl", "cb.f_sl"}, {"f_lsdj", "cb.f_lsdj"},
        {"f_lsje", "cb.f_lsje"}, {"f_dhbz", "cb.f_dhbz"},
        {"f_lxzjsl", Packs(db2, "cb.f_lxsl") + " f_lxzjsl"},
        {"f_lxltsl", Loose(db2, "cb.f_lxsl", "cb.f_lxsl") + " f_lxltsl"},
        {"f_lxsl", "cb.f_lxsl"}, {"f_lxrq", "cb.f_zhlxrq f_lxrq"}, {"f_ysdh", "cb.f_zhysdh f_ysdh"},
        {"f_ysbz", "cb.f_ysbz"}, {"f_thyybm", "cb.f_thyybm"}, {"f_yymc", "yyda.f_yymc"},
        {"f_zpbz", "case cb.f_zpbz when'1' then '是' else '否' end f_zpbz"},
    };
}

// The 44 columns that are not sums, in the order of the summary views' outer list.
const QStringList kSummaryColumns = QStringLiteral(
    "f_djh,f_ddlx,f_spbm,f_sphh,f_sppp,f_sptm,f_spmc,f_ggxh,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,"
    "f_bdbm,f_bdmc,f_dhrq,f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_jldw,"
    "f_dwbl,f_lsdj,f_sl,f_dhdj,f_hsdj,f_ysbz,f_thyybm,f_yymc,f_dhbz,f_lxrq,f_ysdh,f_zpbz,f_phhs,f_zmqy,"
    "f_spph,f_scrq,f_zmbm,f_zmmc").split(QLatin1Char(','));
const QStringList kNumberConstants = {"f_dwbl", "f_lsdj", "f_sl", "f_dhdj", "f_hsdj"};
const QStringList kSums = {"f_sllxl", "f_dhzjsl", "f_dhltsl", "f_dhsl", "f_dhje",
                           "f_hsje", "f_lxzjsl", "f_lxltsl", "f_lxsl", "f_lsje"};
const QStringList kBatchColumns = {"f_phhs", "f_spph", "f_scrq"};
const QStringList kSubCodeColumns = {"f_zmqy", "f_zmbm", "f_zmmc"};

QStringList GroupColumns(int view)
{
    switch (view) {
    case 1:
        return QStringLiteral("f_djh,f_ddlx,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,f_bdbm,f_bdmc,f_dhrq,"
                              "f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz")
            .split(QLatin1Char(','));
    case 2:
        return {"f_spbm", "f_sphh", "f_sppp", "f_sptm", "f_spmc", "f_ggxh", "f_jldw", "f_dwbl"};
    case 3:
        return {"f_sppp"};
    case 4:
        return {"f_bdbm", "f_bdmc"};
    default:
        return {"f_dhrq"};
    }
}

QString OuterList(const TOrderLineQuery& q)
{
    const QStringList group = GroupColumns(q.View);
    QStringList items;
    for (const QString& c : kSummaryColumns) {
        if (q.View == 2 && (kBatchColumns.contains(c) || kSubCodeColumns.contains(c)))
            continue;
        items << (group.contains(c) ? c : (kNumberConstants.contains(c) ? "0.00 " : "'' ") + c);
    }
    QString list = items.join(QLatin1Char(','));
    if (q.View == 2) {
        list += q.ByBatch ? QStringLiteral(",f_Phhs,f_spph,f_scrq") : QStringLiteral(",'' f_phhs,'' f_spph,'' f_scrq ");
        list += q.BySubCode ? QStringLiteral(",f_zmqy,f_zmbm,f_zmmc") : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc ");
    }
    QStringList sums;
    for (const QString& s : kSums)
        sums << QStringLiteral("sum(%1) %1").arg(s);
    return QStringLiteral("select ") + list + QStringLiteral(", ") + sums.join(QLatin1Char(','))
        + QStringLiteral(" from (");
}

QString InnerList(const TOrderLineQuery& q, bool db2)
{
    QMap<QString, QString> detail;
    for (const auto& [name, item] : DetailItems(db2))
        detail.insert(name, item);
    const QStringList group = GroupColumns(q.View);
    QStringList items;
    for (const QString& c : kSummaryColumns) {
        if (q.View == 2 && (kBatchColumns.contains(c) || kSubCodeColumns.contains(c)))
            continue;
        items << (group.contains(c) ? detail.value(c) : (kNumberConstants.contains(c) ? "0.00 " : "'' ") + c);
    }
    QString list = items.join(QLatin1Char(',')) + QLatin1Char(',');
    if (q.View == 2) {
        list += q.ByBatch ? QStringLiteral("case spda.f_phhs when 1 then '是' else '否' end f_phhs,cb.f_spph,cb.f_scrq ")
                          : QStringLiteral("'' f_phhs,'' f_spph,'' f_scrq ");
        list += q.BySubCode ? QStringLiteral(",case spda.f_zmqy when 1 then '是' else '否' end f_zmqy,cb.f_zmbm,zmda.f_zmmc, ")
                            : QStringLiteral(",'' f_zmqy,'' f_zmbm,'' f_zmmc, ");
    }
    const QStringList sums = {
        "sum(cb.f_lxsl)/sum(cb.f_dhsl)*100 f_sllxl",
        "sum(" + Packs(db2, "cb.f_dhsl") + ") f_dhzjsl",
        "sum(" + Loose(db2, "cb.f_dhsl", "cb.f_dhsl") + ") f_dhltsl",
        "sum(cb.f_dhsl) f_dhsl", "sum(cb.f_dhje) f_dhje", "sum(cb.f_dhje+cb.f_dhsj) f_hsje",
        "sum(" + Packs(db2, "cb.f_lxsl") + ") f_lxzjsl",
        "sum(" + Loose(db2, "cb.f_lxsl", "cb.f_lxsl") + ") f_lxltsl",
        "sum(cb.f_lxsl) f_lxsl", "sum(cb.f_lsje) f_lsje"};
    return list + sums.join(QLatin1Char(','));
}

QString GroupByAndTail(const TOrderLineQuery& q)
{
    switch (q.View) {
    case 1:
        return {QStringLiteral(
            "Group by zb.f_ddlx,zb.f_dhbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,"
            "zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc"
            ") stemp Group by stemp.f_djh,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_dhbmmc,stemp.f_rhbm,stemp.f_rhmc,stemp.f_bdbm,"
            "stemp.f_bdmc,stemp.f_dhrq,stemp.f_ddyxrq,stemp.f_zdrbm,stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,"
            "stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz "
            "order by stemp.f_djh")};
    case 2:
        return QStringLiteral("Group by cb.f_spbm,cb.f_sptm,spda.f_spmc,spda.f_sphh,spda.f_ggxh,spda.f_sppp")
            + (q.ByBatch ? QStringLiteral(",spda.f_phhs,cb.f_spph,cb.f_scrq ") : QString())
            + (q.BySubCode ? QStringLiteral(",spda.f_zmqy,cb.f_zmbm,zmda.f_zmmc ") : QString())
            + QStringLiteral(",spda.f_jldw,sptm.f_dwbl")
            + QStringLiteral(") stemp Group by stemp.f_spbm,stemp.f_sppp,stemp.f_sptm,stemp.f_sphh,stemp.f_spmc,stemp.f_ggxh,stemp.f_jldw,stemp.f_dwbl ")
            + (q.ByBatch ? QStringLiteral(",stemp.f_phhs,stemp.f_spph,stemp.f_scrq ") : QString())
            + (q.BySubCode ? QStringLiteral(",stemp.f_zmqy,stemp.f_zmbm,stemp.f_zmmc ") : QString())
            + QStringLiteral("order by stemp.f_spbm")
            + (q.ByBatch ? QStringLiteral(",stemp.f_spph,stemp.f_scrq") : QString())
            + (q.BySubCode ? QStringLiteral(",stemp.f_zmbm") : QString());
    case 3:
        return QStringLiteral("Group by spda.f_sppp) stemp Group by stemp.f_sppp order by stemp.f_sppp");
    case 4:
        return QStringLiteral("Group by zb.f_chbm,csda.f_csmc) stemp Group by stemp.f_bdbm,stemp.f_bdmc order by stemp.f_bdbm");
    default:
        return QStringLiteral("Group by zb.f_dhrq) stemp Group by stemp.f_dhrq order by stemp.f_dhrq");
    }
}

QString OrderLineQuery(bool db2, const TOrderLineQuery& q)
{
    const QString states = StateList(QString::fromLatin1(q.States));
    QString from = QStringLiteral(
        "from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm,"
        "tbspddcb cb left join tbyyda yyda on cb.f_thyybm=yyda.f_yybm "
        " left join tbzmda zmda on cb.f_spbm=zmda.f_spbm and cb.f_zmbm=zmda.f_zmbm "
        "left join tbbmda bmda on (cb.f_dhbm=bmda.f_bmbm),tbbmda rhda,"
        "tbspda spda ");
    if (db2)
        from += QStringLiteral(" left join (Select * from tbsptm a where "
                               " f_spbm in (select f_spbm from tbspddzb ddzb,tbspddcb ddcb "
                               "where ddzb.f_ddlx='2' and ddzb.f_ddlx=ddcb.f_ddlx and ddzb.f_djh=ddcb.f_djh and ddzb.f_dhbm=ddcb.f_dhbm and ddzb.f_ddzt in ")
            + states + QStringLiteral(" ) ") + QString::fromUtf8(kLargestPackDb2Tail);
    else
        from += QStringLiteral(" left join tbsptm sptm on spda.f_spbm=sptm.f_spbm ")
            + QString::fromUtf8(kLargestPackSqlServer);
    const QString where = QStringLiteral(
        "where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt in ")
        + states + QStringLiteral("and zb.f_dhrq>='") + q.Begin + QStringLiteral("' and zb.f_dhrq<='") + q.End
        + QStringLiteral("' ");
    const QString condition = QString::fromUtf8(q.Condition);
    const QString c = condition.trimmed().isEmpty() ? QString() : QStringLiteral("and (") + condition + QStringLiteral(")");
    if (q.View == 0) {
        QStringList items;
        for (const auto& item : DetailItems(db2))
            items << item.second;
        return QStringLiteral("select * from (select ") + items.join(QLatin1Char(',')) + QLatin1Char(' ') + from
            + where + c + QStringLiteral(") stemp order by f_dhrq,f_djh");
    }
    return OuterList(q) + QStringLiteral("select ") + InnerList(q, db2) + QLatin1Char(' ') + from + where + c
        + QLatin1Char(' ') + GroupByAndTail(q);
}

struct TOrderLineCase {
    const char* Name;
    TOrderLineQuery Query;
    int Rows;
    QList<QPair<const char*, const char*>> FirstRow;
};

// Fixture orders of 20260115: 000001 pending, 000002 and 000005 confirmed, 000003 terminated,
// 000004 suspended; of 20251215: 202512000001 confirmed, 202512000002 terminated (batch and
// sub-code lines). Largest packs: 24 for 100100001 and 100100002, 12 for 100100003, none for 100100004.
const TOrderLineCase kOrderLineCases[] = {
    {"detail, one line with fulfilment", {0, "1", "20260115", "20260115", "cb.f_djh='202601000005' and cb.f_dnxh=0", false, false},
     1, {{"f_dwbl", "24"}, {"f_dhzjsl", "3"}, {"f_dhltsl", "0"}, {"f_lxzjsl", "1"}, {"f_lxltsl", "6"},
         {"f_sllxl", "41.666666666666667"}, {"f_ddzt", "确定"}, {"f_ddlx", "直配订单"}, {"f_zpbz", "否"}}},
    {"detail, a gift line below one pack", {0, "1", "20260101", "20260131", "cb.f_zpbz='1'", false, false},
     1, {{"f_djh", "202601000002"}, {"f_dhzjsl", "0"}, {"f_dhltsl", "6"}, {"f_zpbz", "是"}}},
    {"detail, a return line with its reason", {0, "1", "20260101", "20260131", "cb.f_dhsl<0", false, false},
     1, {{"f_dhzjsl", "0"}, {"f_dhltsl", "-5"}, {"f_yymc", "质量问题"}}},
    {"detail, all states, blank condition", {0, "0123", "20260101", "20260131", "   ", false, false},
     8, {{"f_djh", "202601000001"}}},
    {"detail, a day without orders", {0, "0123", "20260116", "20260116", "", false, false}, 0, {}},
    {"per order", {1, "1", "20260101", "20260131", "", false, false},
     2, {{"f_djh", "202601000002"}, {"f_dhzjsl", "1"}, {"f_dhltsl", "6"}, {"f_dhsl", "30"},
         {"f_sllxl", "0"}, {"f_rhmc", "一号店"}, {"f_bdmc", "华北食品有限公司"}, {"f_spbm", ""}}},
    {"per order, fulfilment rate", {1, "1", "20260101", "20260131", "zb.f_djh='202601000005'", false, false},
     1, {{"f_dhsl", "67"}, {"f_lxsl", "30"}, {"f_sllxl", "44.776119402985075"}, {"f_dhzjsl", "3"},
         {"f_dhltsl", "-5"}, {"f_lxzjsl", "1"}, {"f_lxltsl", "6"}, {"f_dwbl", "0"}}},
    {"per goods, by batch and sub-code", {2, "2", "20251201", "20251231", "", true, true},
     3, {{"f_spbm", "100100003"}, {"f_spph", "B001"}, {"f_scrq", "20251201"}, {"f_phhs", "是"},
         {"f_dwbl", "12"}, {"f_dhzjsl", "2"}, {"f_dhltsl", "6"}, {"f_zmbm", ""}}},
    {"per goods, by batch only", {2, "2", "20251201", "20251231", "cb.f_spbm='100100004'", true, false},
     1, {{"f_dhsl", "5"}, {"f_zmbm", ""}, {"f_zmmc", ""}, {"f_phhs", "否"}, {"f_dhltsl", "5"}}},
    {"per goods, by sub-code only", {2, "2", "20251201", "20251231", "cb.f_spbm='100100004'", false, true},
     2, {{"f_zmbm", "M"}, {"f_zmmc", "尺码M"}, {"f_zmqy", "是"}, {"f_dhsl", "3"}, {"f_spph", ""}}},
    {"per brand, switches ignored", {3, "0123", "20260101", "20260131", "", true, true},
     1, {{"f_sppp", "品牌甲"}, {"f_dhsl", "191"}, {"f_dhzjsl", "7"}, {"f_lxsl", "30"}, {"f_spph", ""}}},
    {"per supplier", {4, "0123", "20260101", "20260131", "", false, false},
     2, {{"f_bdbm", "01"}, {"f_bdmc", "华北食品有限公司"}, {"f_dhsl", "179"}}},
    {"per order date", {5, "1", "20251201", "20260131", "", false, false},
     2, {{"f_dhrq", "20251215"}, {"f_dhsl", "12"}, {"f_lxsl", "12"}, {"f_sllxl", "100"}}},
};

// ---- The batch screen's list: one row per order of one state. ----

QString BatchList(bool db2, char state, const char* begin, const char* end, const char* ownBillOf,
                  const char* condition)
{
    const QString st = QString(QLatin1Char(state));
    QString s = QStringLiteral("select '0' f_cz,") + kOrderType
        + QStringLiteral(",zb.f_dhbm f_dhbmbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm f_bdbm,zb.f_dhrq,zb.f_yxrq,bmda.f_bmmc f_dhbmmc,csda.f_csmc f_bdmc,rhda.f_bmmc f_rhmc,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,")
        + kOrderState + QStringLiteral(",zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,zb.f_ddrbm,")
        + "sum(" + Packs(db2, "cb.f_dhsl") + ") f_dhzjsl,sum(" + Loose(db2, "f_dhsl", "cb.f_dhsl")
        + ") f_dhltsl,sum(cb.f_dhsl) f_dhsl,sum(cb.f_dhje) f_dhje,sum(cb.f_dhje+cb.f_dhsj) f_hsje,sum(cb.f_dhsj) f_dhsj,"
        + "sum(" + Packs(db2, "cb.f_lxsl") + ") f_lxzjsl,sum(" + Loose(db2, "f_lxsl", "cb.f_lxsl")
        + ") f_lxltsl,sum(cb.f_lxsl) f_lxsl from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm left join tbbmda bmda on (zb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspddcb cb,tbspda spda";
    if (db2)
        s += QStringLiteral(" left join (Select * from tbsptm a where  f_spbm in (select f_spbm from tbspddzb ddzb,tbspddcb ddcb where ddzb.f_ddlx='2' and ddzb.f_ddlx=ddcb.f_ddlx and ddzb.f_djh=ddcb.f_djh and ddzb.f_dhbm=ddcb.f_dhbm and ddzb.f_ddzt='")
            + st + QStringLiteral("' ) ") + QString::fromUtf8(kLargestPackDb2Tail);
    else
        s += QStringLiteral(" left join tbsptm sptm on spda.f_spbm=sptm.f_spbm ") + QString::fromUtf8(kLargestPackSqlServer);
    QString w = QStringLiteral("where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt='")
        + st + QStringLiteral("'") + QStringLiteral("and zb.f_dhrq>='") + begin + QStringLiteral("' and zb.f_dhrq<='") + end
        + QStringLiteral("' ");
    if (ownBillOf)
        w += QStringLiteral("and zb.f_zdrbm='") + ownBillOf + QStringLiteral("' ");
    QString c = QString::fromUtf8(condition).trimmed().isEmpty()
        ? QString() : QStringLiteral("and (") + QString::fromUtf8(condition) + QStringLiteral(")");
    c += QStringLiteral(" Group by zb.f_ddlx,zb.f_dhbm,zb.f_zbdhbz,zb.f_rhbm,zb.f_chbm,zb.f_ddrbm,zb.f_djh,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,"
                        "zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc");
    return QStringLiteral("select f_cz,f_ddlx,f_dhbmbm,f_rhbm,f_djh,f_bdbm,f_dhrq,f_yxrq,f_dhbmmc,f_zbdhbz,f_bdmc,f_rhmc,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_ddrbm,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_dhsj) f_dhsj,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl from (")
        + s + w + c
        + QStringLiteral(") stemp Group by stemp.f_cz,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_rhbm,stemp.f_djh,"
                         "stemp.f_bdbm,stemp.f_dhrq,stemp.f_yxrq,stemp.f_dhbmmc,stemp.f_bdmc,stemp.f_rhmc,stemp.f_zdrbm,"
                         "stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz,stemp.f_ddrbm "
                         "order by stemp.f_djh");
}

} // namespace

TEST_F(THostStatements, CorpusRunsInBothDialects)
{
    for (const TStatement& s : kCorpus) {
        for (const auto& [kind, sql] : {std::pair{"SQLSERVER", s.SqlServer}, std::pair{"DB2", s.Db2}}) {
            if (!sql)
                continue;
            const TResult r = Run(QString::fromLatin1(kind), QString::fromUtf8(sql), TVia::Query, s.Name);
            if (s.Column)
                ExpectCell(r, s.Column, s.Value, std::string(s.Name) + " " + kind);
        }
    }
}

TEST_F(THostStatements, OrderLineQueryViewsRunAsRecordsets)
{
    for (const TOrderLineCase& t : kOrderLineCases) {
        for (bool db2 : {false, true}) {
            const std::string what = std::string(t.Name) + (db2 ? " DB2" : " SQLSERVER");
            const TResult r = Run(db2 ? "DB2" : "SQLSERVER", OrderLineQuery(db2, t.Query), TVia::Recordset, what);
            ASSERT_EQ(r.Rows.size(), t.Rows) << what;
            EXPECT_EQ(r.Names.size(), 54) << what;
            for (const auto& [column, value] : t.FirstRow)
                ExpectCell(r, column, value, what);
        }
    }
}

TEST_F(THostStatements, OrderLineQuerySummaryTextsKeepTheirWholeForm)
{
    // The one outer list given whole, and the blank-free state list before "and".
    EXPECT_EQ(OuterList({1, "1", "", "", "", false, false}),
              QStringLiteral("select f_djh,f_ddlx,'' f_spbm,'' f_sphh,'' f_sppp,'' f_sptm,'' f_spmc,'' f_ggxh,f_zbdhbz,f_dhbmbm,f_dhbmmc,f_rhbm,f_rhmc,f_bdbm,f_bdmc,f_dhrq,f_ddyxrq,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,'' f_jldw,0.00 f_dwbl,0.00 f_lsdj,0.00 f_sl,0.00 f_dhdj,0.00 f_hsdj,'' f_ysbz,'' f_thyybm,'' f_yymc,'' f_dhbz,'' f_lxrq,'' f_ysdh,'' f_zpbz,'' f_phhs,'' f_zmqy,'' f_spph,'' f_scrq,'' f_zmbm,'' f_zmmc, sum(f_sllxl) f_sllxl,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl,sum(f_lsje) f_lsje from ("));
    const QString all = OrderLineQuery(true, {5, "0123", "20260101", "20260131", "", false, false});
    EXPECT_EQ(all.count(QStringLiteral("in ('0','1','2','3')")), 2);
    EXPECT_TRUE(all.contains(QStringLiteral("zb.f_ddzt in ('0','1','2','3')and zb.f_dhrq>='20260101' and zb.f_dhrq<='20260131'  Group by zb.f_dhrq)")));
}

TEST_F(THostStatements, BatchScreenListsOneRowPerOrder)
{
    struct TCase {
        const char* Name;
        char State;
        const char* Begin;
        const char* End;
        const char* OwnBillOf;
        const char* Condition;
        int Rows;
        const char* Djh;
        const char* Dhzjsl;
        const char* Dhsl;
    };
    const TCase cases[] = {
        {"confirmed of the month", '1', "20260101", "20260131", nullptr, "", 2, "202601000002", "1", "30"},
        {"pending, own bills", '0', "20260115", "20260115", "0001", "", 1, "202601000001", "2", "58"},
        {"own bills of another maker", '0', "20260115", "20260115", "0002", "", 0, nullptr, nullptr, nullptr},
        {"with a condition", '1', "20251201", "20260131", nullptr, "zb.f_rhbm='0301'", 1, "202601000005", "3", "67"},
    };
    for (const TCase& c : cases) {
        for (bool db2 : {false, true}) {
            const std::string what = std::string(c.Name) + (db2 ? " DB2" : " SQLSERVER");
            const TResult r = Run(db2 ? "DB2" : "SQLSERVER",
                                  BatchList(db2, c.State, c.Begin, c.End, c.OwnBillOf, c.Condition),
                                  TVia::Recordset, what);
            ASSERT_EQ(r.Rows.size(), c.Rows) << what;
            if (!c.Djh)
                continue;
            ExpectCell(r, "f_djh", c.Djh, what);
            ExpectCell(r, "f_cz", "0", what);
            ExpectCell(r, "f_dhzjsl", c.Dhzjsl, what);
            ExpectCell(r, "f_dhsl", c.Dhsl, what);
        }
    }
}

TEST_F(THostStatements, OpenQueryAcceptsOneReadOnlyStatement)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("q.db");
    CreateHostFixture(o.DatabasePath);
    auto host = TCoorDispHost::Create(o);
    for (const char* bad : {"delete from tbspda", "select 1; delete from tbspda",
                            "select * from tbnothing", "select top 1 a from t union select 1"}) {
        QVariant data;
        EXPECT_FALSE(host->OpenQuery(QString::fromLatin1(bad), data)) << bad;
        EXPECT_FALSE(data.toStringList().isEmpty()) << bad;
    }
    EXPECT_EQ(host->Db().Scalar("select count(*) from tbspda").toInt(), 9);
    QVariant data;
    ASSERT_TRUE(host->OpenQuery("select f_spbm, F_SPMC, f_spmc from tbspda where 1=0;", data));
    const TPacketData p = DecodeDataPacket(data.toByteArray());
    ASSERT_EQ(p.Fields.size(), 3); // columns also with zero rows, under the written names
    EXPECT_EQ(p.Fields[1].Name, "F_SPMC");
    EXPECT_EQ(p.Fields[2].Name, "f_spmc_1");
}
