-- Seed of the simulated bank (UTF-8; the bank stores texts as GBK).
-- Loaded into a fresh bank, or at every start with RESEED=Y (see bank/bank_config.h).

INSERT INTO bank_setting(name, value) VALUES ('BANKDATE', '20240102');

-- Accounts of the demonstration corporation (RELNBR 0000000001) and a related company.
INSERT INTO account(accnbr, bbknbr, ccynbr, relnbr, grpbbk, accnam) VALUES
  ('755915678910001', '75', '10', '0000000001', '75', '深圳市示范贸易有限公司'),
  ('755915678910002', '75', '10', '0000000001', '75', '深圳市示范贸易有限公司'),
  ('210915678920001', '21', '10', '0000000002', '75', '上海示范物流有限公司');

-- Business modes of the domestic L/C business.
INSERT INTO business_mode(buscod, busmod, modals, rcvlmt) VALUES
  ('N05010', '00001', '国内信用证开证', 'N'),
  ('N05010', '00002', '国内信用证开证（限定受益人）', 'Y');

INSERT INTO mode_account(buscod, busmod, accnbr) VALUES
  ('N05010', '00001', '755915678910001'),
  ('N05010', '00001', '210915678920001'),
  ('N05010', '00002', '755915678910002');

-- Beneficiaries registered with the bank for restricted modes.
INSERT INTO permitted_beneficiary(crtsqn, crtnam, crtacc, crtbnk, crtpvc, crtcty, crtdtr, pscd,
                                  ntfch1, ntfch2) VALUES
  ('0001', '广州示范机械制造有限公司', '200915678930001', '示范银行广州分行', '广东省', '广州市',
   '天河区', '510000', 'finance@example.com', '13800000001'),
  ('0002', '杭州示范纺织有限公司', '571915678940001', '示范银行杭州分行', '浙江省', '杭州市',
   '西湖区', '310000', '', '13800000002');
