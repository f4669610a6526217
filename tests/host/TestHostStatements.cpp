// The plug-in's SELECT texts, in both dialects, run through OpenQuery on the demo database.
// Add a statement as one row: the database kind, the text, and optionally a checked value.
#include "host/CoorDispHost.h"
#include "HostTestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

struct TStatement {
    const char* Name;
    const char* Kind;      // "SQLSERVER" or "DB2"
    const char* Sql;
    const char* Column;    // checked in the first row, or nullptr
    const char* Value;
};

// Representative values: goods 100100001 (packs 6/12/24), department 02, supplier 01.
const TStatement kCorpus[] = {
    {"dept code length", "SQLSERVER", "select top 1 len(f_bmbm) f_len from tbbmda where f_jb=1", "f_len", "2"},
    {"dept code length", "DB2", "select len(f_bmbm) f_len from tbbmda where f_jb=1 fetch first 1 row only", "f_len", "2"},
    {"business state, department row first", "SQLSERVER",
     "select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='100100001' union all select kz.f_bmlx,kz.f_jyztbm,f_yxxs,f_yxxsth,f_yxjh,f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=0 and kz.f_bmbm in (select f_bmflbm from tbdjbmfldz where f_dzbm='02') and kz.f_spbm='100100001' order by f_bmlx Desc",
     "f_jyztbm", "0001"},
    {"business state by batch", "SQLSERVER",
     " select isnull(spph.f_jyztbm,kz.f_jyztbm) f_jyztbm,isnull(spph.f_yxxs,jyzt.f_yxxs) f_yxxs,isnull(spph.f_yxxsth,jyzt.f_yxxsth) f_yxxsth, isnull(spph.f_yxjh,jyzt.f_yxjh) f_yxjh,isnull(spph.f_yxjhth,jyzt.f_yxjhth) f_yxjhth,f_yxps,f_yxzp,f_yxdp,f_yxsfdp,f_yxzl,f_zykz,f_thtj  from tbspjyztda jyzt,tbLsdkz kz  left join (select a.f_spbm,a.f_jyztbm,b.f_yxxs,b.f_yxxsth,b.f_yxjh,b.f_yxjhth from tbSpph a,tbspjyztda b where a.f_jyztbm=b.f_jyztbm and     a.f_spbm='100100003' and a.f_spph='B001') spph on (spph.f_spbm=kz.f_spbm)  where kz.f_jyztbm=jyzt.f_jyztbm and kz.f_bmlx=1 and kz.f_bmbm='02' and kz.f_spbm='100100003'",
     "f_jyztbm", "0001"},
    {"state probe", "SQLSERVER", "select top 1 f_spbm from tblsdkz kz,tbspjyztda jyzt where kz.f_jyztbm=jyzt.f_jyztbm ", nullptr, nullptr},
    {"deal mode", "SQLSERVER", "Select f_spbm,f_jyfs from tbgysdz Where f_gysbm='01' and f_spbm='100100001'", "f_jyfs", "0"},
    {"bundle", "SQLSERVER", "Select f_spbm from tbkbsp Where f_spbm='100100005'", "f_spbm", "100100005"},
    {"base unit", "SQLSERVER", "Select top 1 da.f_spbm,isnull(tm.f_sptm,'') f_sptm,isnull(f_xh,1) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,da.f_xsdj f_xsdj_,da.f_bzq,da.f_spbz from tbspda da left join tbsptm tm on da.f_spbm=tm.f_spbm and f_dwbl=1 where da.f_spbm='100100001'", "f_xh", "0"},
    {"largest pack", "SQLSERVER", "Select top 1 f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='100100001') and f_spbm='100100001'", "f_dwbl", "24"},
    {"largest pack", "DB2", "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl=(select max(f_dwbl) from tbsptm where f_dwbl>1 and f_spbm='100100001') and f_spbm='100100001' fetch first 1 row only", "f_dwbl", "24"},
    {"restricted", "SQLSERVER", " select f_spbm from tbyxjjsxda where (f_spbm='100100005') and  (f_Lx='0' or  f_Lx='2' or  f_Lx='5')  and (f_Bmlx=0 or (f_Bmlx=1 and f_Bmbm='02')) ", "f_spbm", "100100005"},
    {"period", "SQLSERVER", "Select f_csmc,f_Csz from tbSysMsg Where f_Csmc='dqny' or f_Csmc='lxckkc' ", nullptr, nullptr},
    {"stock", "SQLSERVER", "Select isnull(sum(f_qcsl+f_jhsl+f_yrsl+f_brsl+f_sysl+f_pssl-f_xssl-f_ycsl-f_bcsl-f_shsl-f_phsl),0) f_sl from tb202601_ckslyhj where f_ckbm like '02%' and f_spbm='100100001'", "f_sl", "240"},
    {"goods fill", "SQLSERVER", "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_mj,da.f_jb,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbsptm tm on (da.f_spbm=tm.f_spbm and tm.f_dwbl=1 and tm.f_sptm<>'')  where da.f_spbm ='100100001'", "f_spmc", "矿泉水"},
    {"goods fill with sub-code", "SQLSERVER", "Select top 1 da.f_spbm,da.f_spmc,da.f_sphh,da.f_spcd,f_phhs,f_zmqy,isnull(cs.f_csmc,'') f_csmc,da.f_ggxh,da.f_sl,da.f_xxsl,da.f_jldw,da.f_sccsbm,da.f_bzq,da.f_xsdj,da.f_hyj,da.f_zhjj,da.f_zdsj,da.f_zgsj,da.f_zgkc,da.f_zdkc,da.f_jdrq,da.f_xskz,da.f_spfl,da.f_jb,da.f_mj,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_zmbm,'') f_zmbm,isnull(tm.f_zmmc,'') f_zmmc,isnull(tm.f_ggxh,'') f_zmgg,isnull(tm.f_sptm,'') f_sptm,isnull(tm.f_xh,0) f_xh,isnull(tm.f_jldw,'') f_jldw_,isnull(tm.f_dwbl,1) f_dwbl,isnull(da.f_xsdj,0) f_xsdj_ from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm left join (Select Top 1 a.*,zm.f_zmmc,zm.f_ggxh f_zmgg from tbsptm a left join tbzmda zm  on a.f_zmbm=zm.f_zmbm and a.f_spbm=zm.f_spbm where a.f_spbm ='100100004' and a.f_sptm<>''  order by f_Dwbl) tm on da.f_spbm=tm.f_spbm  where da.f_spbm ='100100004'", "f_sptm_1", "6900000000010"},
    {"goods by name", "DB2", "Select distinct f_spbm,f_spmc,isnull(cs.f_csmc,'') f_csmc,f_phhs,f_zmqy,f_ggxh,f_spcd,da.f_mj,f_xsdj,' ' f_sptm,' ' f_zmbm,' ' f_zmmc,' ' f_zmgg from tbspda da left join tbcsda cs on da.f_sccsbm=cs.f_csbm where f_spmc Like '%水%' order by f_spmc fetch first 1000 row only", "f_spbm", "100100001"},
    {"supplier by name", "SQLSERVER", "Select top 1000 f_csbm,f_csmc,f_zjf,f_mj,f_kzbz,f_lxr,f_dh,f_dz,f_Cz,f_sh from tbcsda where (1=1) and  f_csmc Like '%饮料%' order by f_csbm ", "f_csbm", "02"},
    {"import line", "SQLSERVER", "Select Spda.f_Spbm,spda.f_Sphh,spda.f_Spmc,IsNull(tm.f_sptm,'') f_Sptm,spda.f_Spcd, spda.f_ggxh,spda.f_jldw f_Bzjldw,spda.f_Zhjj,spda.f_xskz, IsNull(spda.f_phhs,0) f_phhs,IsNull(spda.f_zmqy,0) f_zmqy, IsNull(tm.f_Xh,0) f_Jldwlx,IsNull(tm.f_Jldw,'') f_Jldw,IsNull(tm.f_Dwbl,1) f_Dwbl,12 f_dhsl, Case When spda.f_zhjj<0.005 Then spda.f_Xsdj/(1+Spda.f_Sl/100) else spda.f_zhjj End f_dhdj, spda.f_sl,spda.f_Xsdj f_Lsdj  from tbSpda spda  Left Join tbsptm tm on (spda.f_spbm=tm.f_spbm and tm.f_xh=(select top 1 f_xh from tbsptm where f_spbm=tm.f_spbm order by f_dwbl))  Where Spda.f_Spbm='100100001' Order by Spda.f_Spbm,tm.f_Dwbl", "f_Dwbl", "1"},
    {"import line", "DB2", "Select Spda.f_Spbm,spda.f_Sphh,spda.f_Spmc,IsNull(tm.f_sptm,'') f_Sptm,spda.f_Spcd, spda.f_ggxh,spda.f_jldw f_Bzjldw,spda.f_Zhjj,spda.f_xskz, IsNull(spda.f_phhs,0) f_phhs,IsNull(spda.f_zmqy,0) f_zmqy, IsNull(tm.f_Xh,0) f_Jldwlx,IsNull(tm.f_Jldw,'') f_Jldw,IsNull(tm.f_Dwbl,1) f_Dwbl,12 f_dhsl, Case When spda.f_zhjj<0.005 Then spda.f_Xsdj/(1+Spda.f_Sl/100) else spda.f_zhjj End f_dhdj, spda.f_sl,spda.f_Xsdj f_Lsdj  from tbSpda spda  Left join  ( select * from tbsptm a  where f_xh = (select  f_xh from tbsptm where f_spbm=a.f_spbm order by f_dwbl Fetch First 1 Rows Only)  ) tm  on spda.f_spbm=tm.f_spbm  Where Spda.f_Spbm='100100001' Order by Spda.f_Spbm,tm.f_Dwbl ", "f_Dwbl", "1"},
    {"order lines, pack split", "SQLSERVER", "select * from (select zb.f_djh,cb.f_spbm,IsNull(sptm.f_dwbl,1) f_dwbl,case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int)) end f_dhzjsl,case round(IsNull(sptm.f_dwbl,1),3) when 1 then cb.f_dhsl else cb.f_dhsl-floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end f_dhltsl,cb.f_lxsl/cb.f_dhsl*100 f_sllxl,yyda.f_yymc,zmda.f_zmmc from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm,tbspddcb cb left join tbyyda yyda on cb.f_thyybm=yyda.f_yybm  left join tbzmda zmda on cb.f_spbm=zmda.f_spbm and cb.f_zmbm=zmda.f_zmbm left join tbbmda bmda on (cb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspda spda  left join tbsptm sptm on spda.f_spbm=sptm.f_spbm and f_Xh=(select f_xh from (Select top 1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt in ('1')and zb.f_dhrq>='20260115' and zb.f_dhrq<='20260115' and cb.f_djh='202601000005' and cb.f_dnxh=0) stemp order by f_djh",
     "f_sllxl", "41.66666666666667"},
    {"order lines, pack split", "DB2", "select * from (select zb.f_djh,cb.f_spbm,case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int)) end f_dhzjsl from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm,tbspddcb cb left join tbyyda yyda on cb.f_thyybm=yyda.f_yybm  left join tbzmda zmda on cb.f_spbm=zmda.f_spbm and cb.f_zmbm=zmda.f_zmbm left join tbbmda bmda on (cb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspda spda  left join (Select * from tbsptm a where  f_spbm in (select f_spbm from tbspddzb ddzb,tbspddcb ddcb where ddzb.f_ddlx='2' and ddzb.f_ddlx=ddcb.f_ddlx and ddzb.f_djh=ddcb.f_djh and ddzb.f_dhbm=ddcb.f_dhbm and ddzb.f_ddzt in ('1') )  and  f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = Sptm.f_Spbm where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt in ('1')and zb.f_dhrq>='20260115' and zb.f_dhrq<='20260115' and cb.f_djh='202601000002' and cb.f_dnxh=0) stemp order by f_djh",
     "f_dhzjsl", "1"},
    {"receiving department address", "SQLSERVER", "select f_dz,f_lxdh,f_cz from tbbmda where f_bmbm='0201'", "f_dz", "中山路0201号"},
    {"departments by name", "SQLSERVER", "Select Top 1000 * from tbbmda where (f_bmlx='02') and  f_bmmc Like '%店%' And f_kzbz ='0'  And f_bmbm in ('0201','0202') ", "f_bmbm", "0201"},
    {"departments by name", "DB2", "Select * from tbbmda where (f_bmlx='02') and  f_bmmc Like '%店%'   order by f_bmbm fetch first 1000 row only", "f_bmmc", "直营门店"},
    {"department level", "SQLSERVER", "Select * from tbbmda where (f_bmlx='02') and f_jb=2 and  f_bmbm Like '02%'    order by f_bmbm", "f_bmbm", "0201"},
    {"pack units", "SQLSERVER", "Select f_spbm,f_sptm,f_xh,f_jldw f_jldw_,f_dwbl from tbsptm where f_dwbl>1 and f_spbm='100100001' order by f_xh", "f_jldw_", "包"},
    {"reasons", "SQLSERVER", "Select f_yybm,f_zjf,f_yymc from tbYyda where f_yybm<'9000' and  f_zjf Like 'ZL%'", "f_yymc", "质量问题"},
    {"sub-codes", "SQLSERVER", " select f_zmbm,f_zmmc,f_ggxh from tbZmda  where f_spbm='100100004' and f_zmbm Like '%' order by f_zmbm", "f_zmbm", "L"},
    {"sub-code barcode", "SQLSERVER", "Select f_sptm from tbSptm where f_spbm='100100004' and f_zmbm='M'", "f_sptm", "6900000000901"},
    {"batch screen list", "SQLSERVER",
     "select f_cz,f_ddlx,f_dhbmbm,f_rhbm,f_djh,f_bdbm,f_dhrq,f_yxrq,f_dhbmmc,f_zbdhbz,f_bdmc,f_rhmc,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_ddrbm,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_dhsj) f_dhsj,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl from (select '0' f_cz,case zb.f_ddlx when '1' then '采购订单' when '2' then '直配订单' when '3' then '配送订单' when '4' then '要配订单' when '5' then '销售订单' end f_ddlx,zb.f_dhbm f_dhbmbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm f_bdbm,zb.f_dhrq,zb.f_yxrq,bmda.f_bmmc f_dhbmmc,csda.f_csmc f_bdmc,rhda.f_bmmc f_rhmc,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,case zb.f_ddzt when '0' then '待确定' when '1' then '确定' when '2' then '终止' when '3' then '中止' end f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,zb.f_ddrbm,sum(case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int)) end) f_dhzjsl,sum(case round(IsNull(sptm.f_dwbl,1),3) when 1 then f_dhsl else cb.f_dhsl-floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end) f_dhltsl,sum(cb.f_dhsl) f_dhsl,sum(cb.f_dhje) f_dhje,sum(cb.f_dhje+cb.f_dhsj) f_hsje,sum(cb.f_dhsj) f_dhsj,sum(case round(IsNull(sptm.f_dwbl,1),3) when 1 then 0 else floor(cast(cb.f_lxsl/IsNull(sptm.f_dwbl,1) as int)) end) f_lxzjsl,sum(case round(IsNull(sptm.f_dwbl,1),3) when 1 then f_lxsl else cb.f_lxsl-floor(cast(cb.f_lxsl/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end) f_lxltsl,sum(cb.f_lxsl) f_lxsl from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm left join tbbmda bmda on (zb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspddcb cb,tbspda spda left join tbsptm sptm on spda.f_spbm=sptm.f_spbm and f_Xh=(select f_xh from (Select top 1 f_Xh,f_Dwbl from tbSptm where f_Spbm=Spda.f_Spbm order by f_Dwbl Desc) ll) where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt='1'and zb.f_dhrq>='20260101' and zb.f_dhrq<='20260131'  Group by zb.f_ddlx,zb.f_dhbm,zb.f_zbdhbz,zb.f_rhbm,zb.f_chbm,zb.f_ddrbm,zb.f_djh,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc) stemp Group by stemp.f_cz,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_rhbm,stemp.f_djh,stemp.f_bdbm,stemp.f_dhrq,stemp.f_yxrq,stemp.f_dhbmmc,stemp.f_bdmc,stemp.f_rhmc,stemp.f_zdrbm,stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz,stemp.f_ddrbm order by stemp.f_djh",
     "f_dhzjsl", "1"},
    {"batch screen list", "DB2",
     "select f_cz,f_ddlx,f_dhbmbm,f_rhbm,f_djh,f_bdbm,f_dhrq,f_yxrq,f_dhbmmc,f_zbdhbz,f_bdmc,f_rhmc,f_zdrbm,f_zdrmc,f_qrrbm,f_qrrmc,f_ddzt,f_zzrbm,f_zzrmc,f_zzbz,f_ddrbm,sum(f_dhzjsl) f_dhzjsl,sum(f_dhltsl) f_dhltsl,sum(f_dhsl) f_dhsl,sum(f_dhje) f_dhje,sum(f_hsje) f_hsje,sum(f_dhsj) f_dhsj,sum(f_lxzjsl) f_lxzjsl,sum(f_lxltsl) f_lxltsl,sum(f_lxsl) f_lxsl from (select '0' f_cz,case zb.f_ddlx when '1' then '采购订单' when '2' then '直配订单' when '3' then '配送订单' when '4' then '要配订单' when '5' then '销售订单' end f_ddlx,zb.f_dhbm f_dhbmbm,zb.f_rhbm,zb.f_zbdhbz,zb.f_djh,zb.f_chbm f_bdbm,zb.f_dhrq,zb.f_yxrq,bmda.f_bmmc f_dhbmmc,csda.f_csmc f_bdmc,rhda.f_bmmc f_rhmc,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,case zb.f_ddzt when '0' then '待确定' when '1' then '确定' when '2' then '终止' when '3' then '中止' end f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,zb.f_ddrbm,sum(case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int)) end) f_dhzjsl,sum(case when round(IsNull(sptm.f_dwbl,1),3) = 1 then f_dhsl else cb.f_dhsl-floor(cast(cb.f_dhsl/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end) f_dhltsl,sum(cb.f_dhsl) f_dhsl,sum(cb.f_dhje) f_dhje,sum(cb.f_dhje+cb.f_dhsj) f_hsje,sum(cb.f_dhsj) f_dhsj,sum(case when round(IsNull(sptm.f_dwbl,1),3) = 1 then 0 else floor(cast(cb.f_lxsl/IsNull(sptm.f_dwbl,1) as int)) end) f_lxzjsl,sum(case when round(IsNull(sptm.f_dwbl,1),3) = 1 then f_lxsl else cb.f_lxsl-floor(cast(cb.f_lxsl/IsNull(sptm.f_dwbl,1) as int))*IsNull(sptm.f_dwbl,1) end) f_lxltsl,sum(cb.f_lxsl) f_lxsl from tbspddzb zb left join tbcsda csda on csda.f_csbm=zb.f_chbm left join tbbmda bmda on (zb.f_dhbm=bmda.f_bmbm),tbbmda rhda,tbspddcb cb,tbspda spda left join (Select * from tbsptm a where  f_spbm in (select f_spbm from tbspddzb ddzb,tbspddcb ddcb where ddzb.f_ddlx='2' and ddzb.f_ddlx=ddcb.f_ddlx and ddzb.f_djh=ddcb.f_djh and ddzb.f_dhbm=ddcb.f_dhbm and ddzb.f_ddzt='1' )  and  f_xh = (select f_Xh from tbsptm where f_Spbm = A.f_spbm order by f_Dwbl desc fetch first 1 rows only)) Sptm on spda.f_Spbm = Sptm.f_Spbm where zb.f_djh=cb.f_djh and zb.f_dhbm=cb.f_dhbm and zb.f_ddlx=cb.f_ddlx and zb.f_ddlx='2' and zb.f_rhbm=rhda.f_bmbm and cb.f_spbm=spda.f_spbm and zb.f_ddzt='1'and zb.f_dhrq>='20260101' and zb.f_dhrq<='20260131'  Group by zb.f_ddlx,zb.f_dhbm,zb.f_zbdhbz,zb.f_rhbm,zb.f_chbm,zb.f_ddrbm,zb.f_djh,zb.f_dhrq,zb.f_yxrq,zb.f_zdrbm,zb.f_zdrmc,zb.f_qrrbm,zb.f_qrrmc,zb.f_ddzt,zb.f_zzrbm,zb.f_zzrmc,zb.f_zzbz,bmda.f_bmmc,csda.f_csmc,rhda.f_bmmc) stemp Group by stemp.f_cz,stemp.f_ddlx,stemp.f_dhbmbm,stemp.f_zbdhbz,stemp.f_rhbm,stemp.f_djh,stemp.f_bdbm,stemp.f_dhrq,stemp.f_yxrq,stemp.f_dhbmmc,stemp.f_bdmc,stemp.f_rhmc,stemp.f_zdrbm,stemp.f_zdrmc,stemp.f_qrrbm,stemp.f_qrrmc,stemp.f_ddzt,stemp.f_zzrbm,stemp.f_zzrmc,stemp.f_zzbz,stemp.f_ddrbm order by stemp.f_djh",
     "f_dhzjsl", "1"},
};

QString FirstValue(const TPacketData& p, const QString& name)
{
    for (int i = 0; i < p.Fields.size(); ++i)
        if (p.Fields[i].Name == name)
            return p.Rows.isEmpty() ? QStringLiteral("<no row>") : p.Rows[0][i].toString();
    return QStringLiteral("<no field>");
}

} // namespace

TEST(HostStatements, CorpusRunsInBothDialects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("corpus.db");
    TCoorDispHost::CreateDemoDatabase(path, TDemoOptions{});
    for (const TStatement& s : kCorpus) {
        THostOptions o;
        o.DatabasePath = path;
        o.DatabaseKind = QString::fromLatin1(s.Kind);
        auto host = TCoorDispHost::Create(o);
        QVariant data;
        ASSERT_TRUE(host->OpenQuery(QString::fromUtf8(s.Sql), data))
            << s.Name << " " << s.Kind << ": " << data.toStringList().join("|").toStdString();
        if (s.Column) {
            EXPECT_EQ(FirstValue(DecodeDataPacket(data.toByteArray()), QString::fromUtf8(s.Column)),
                      QString::fromUtf8(s.Value))
                << s.Name << " " << s.Kind;
        }
    }
}

TEST(HostStatements, OpenQueryAcceptsOneReadOnlyStatement)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("q.db");
    TCoorDispHost::CreateDemoDatabase(o.DatabasePath, TDemoOptions{});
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
