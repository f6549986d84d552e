-- Seed of the simulated bank (UTF-8; the bank stores texts as GBK).
-- Loaded into a fresh bank, or at every start with RESEED=Y (see bank/bank_config.h).

-- The bank's business date is the day the seed is loaded.
INSERT INTO bank_setting(name, value) VALUES ('BANKDATE', strftime('%Y%m%d', 'now', 'localtime'));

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

-- Applications of the demonstration corporation: five wait for approval, one is already with the
-- bank. Dates follow the day the seed is loaded, so the approval form's default query finds them.
INSERT INTO application(reqnbr, yurref, buscod, busmod, oprlgn, reqsts, rtnflg, crtdat, lccnbr)
VALUES
  ('LC20240101000001', 'KVRLC0001', 'N05010', '00001', 'demo', 'AUT', '', strftime('%Y%m%d', 'now', 'localtime', '-5 days'), ''),
  ('LC20240101000002', 'KVRLC0002', 'N05010', '00001', 'demo', 'AUT', '', strftime('%Y%m%d', 'now', 'localtime', '-4 days'), ''),
  ('LC20240101000003', 'KVRLC0003', 'N05010', '00001', 'clerk', 'AUT', '', strftime('%Y%m%d', 'now', 'localtime', '-3 days'), ''),
  ('LC20240101000004', 'KVRLC0004', 'N05010', '00002', 'demo', 'AUT', '', strftime('%Y%m%d', 'now', 'localtime', '-2 days'), ''),
  ('LC20240101000005', 'KVRLC0005', 'N05010', '00001', 'demo', 'AUT', '', strftime('%Y%m%d', 'now', 'localtime', '-1 days'), ''),
  ('LC20240101000006', 'KVRLC0006', 'N05010', '00001', 'demo', 'BNK', '', strftime('%Y%m%d', 'now', 'localtime', '-10 days'), '');

INSERT INTO application_field(reqnbr, key, value) VALUES
  ('LC20240101000001', 'YURREF', 'KVRLC0001'),
  ('LC20240101000001', 'ACCNBR', '755915678910001'),
  ('LC20240101000001', 'CCYNBR', '10'),
  ('LC20240101000001', 'ACCBBK', '75'),
  ('LC20240101000001', 'TRSAMT', '1250000.00'),
  ('LC20240101000001', 'BNFNAM', '广州示范机械制造有限公司'),
  ('LC20240101000001', 'BNFACC', '200915678930001'),
  ('LC20240101000001', 'EPTTIM', '09'),
  ('LC20240101000001', 'ATHFLG', 'Y'),
  ('LC20240101000001', 'BNFBNK', '示范银行'),
  ('LC20240101000001', 'GDS', '机械设备一批'),
  ('LC20240101000001', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+3 days')),
  ('LC20240101000001', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+63 days')),
  ('LC20240101000002', 'YURREF', 'KVRLC0002'),
  ('LC20240101000002', 'ACCNBR', '755915678910001'),
  ('LC20240101000002', 'CCYNBR', '10'),
  ('LC20240101000002', 'ACCBBK', '75'),
  ('LC20240101000002', 'TRSAMT', '368000.50'),
  ('LC20240101000002', 'BNFNAM', '杭州示范纺织有限公司'),
  ('LC20240101000002', 'BNFACC', '571915678940001'),
  ('LC20240101000002', 'EPTTIM', '10'),
  ('LC20240101000002', 'ATHFLG', 'N'),
  ('LC20240101000002', 'BNFBNK', '示范银行'),
  ('LC20240101000002', 'GDS', '机械设备一批'),
  ('LC20240101000002', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+4 days')),
  ('LC20240101000002', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+64 days')),
  ('LC20240101000003', 'YURREF', 'KVRLC0003'),
  ('LC20240101000003', 'ACCNBR', '210915678920001'),
  ('LC20240101000003', 'CCYNBR', '10'),
  ('LC20240101000003', 'ACCBBK', '21'),
  ('LC20240101000003', 'TRSAMT', '88000.00'),
  ('LC20240101000003', 'BNFNAM', '南京示范电子有限公司'),
  ('LC20240101000003', 'BNFACC', '250915678950001'),
  ('LC20240101000003', 'EPTTIM', '14'),
  ('LC20240101000003', 'ATHFLG', 'N'),
  ('LC20240101000003', 'BNFBNK', '示范银行'),
  ('LC20240101000003', 'GDS', '机械设备一批'),
  ('LC20240101000003', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+5 days')),
  ('LC20240101000003', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+65 days')),
  ('LC20240101000004', 'YURREF', 'KVRLC0004'),
  ('LC20240101000004', 'ACCNBR', '755915678910002'),
  ('LC20240101000004', 'CCYNBR', '10'),
  ('LC20240101000004', 'ACCBBK', '75'),
  ('LC20240101000004', 'TRSAMT', '2000000.00'),
  ('LC20240101000004', 'BNFNAM', '广州示范机械制造有限公司'),
  ('LC20240101000004', 'BNFACC', '200915678930001'),
  ('LC20240101000004', 'EPTTIM', '00'),
  ('LC20240101000004', 'ATHFLG', 'N'),
  ('LC20240101000004', 'BNFBNK', '示范银行'),
  ('LC20240101000004', 'GDS', '机械设备一批'),
  ('LC20240101000004', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+6 days')),
  ('LC20240101000004', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+66 days')),
  ('LC20240101000005', 'YURREF', 'KVRLC0005'),
  ('LC20240101000005', 'ACCNBR', '755915678910001'),
  ('LC20240101000005', 'CCYNBR', '10'),
  ('LC20240101000005', 'ACCBBK', '75'),
  ('LC20240101000005', 'TRSAMT', '45600.00'),
  ('LC20240101000005', 'BNFNAM', '杭州示范纺织有限公司'),
  ('LC20240101000005', 'BNFACC', '571915678940001'),
  ('LC20240101000005', 'EPTTIM', '16'),
  ('LC20240101000005', 'ATHFLG', 'N'),
  ('LC20240101000005', 'BNFBNK', '示范银行'),
  ('LC20240101000005', 'GDS', '机械设备一批'),
  ('LC20240101000005', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+7 days')),
  ('LC20240101000005', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+67 days')),
  ('LC20240101000006', 'YURREF', 'KVRLC0006'),
  ('LC20240101000006', 'ACCNBR', '755915678910001'),
  ('LC20240101000006', 'CCYNBR', '10'),
  ('LC20240101000006', 'ACCBBK', '75'),
  ('LC20240101000006', 'TRSAMT', '99000.00'),
  ('LC20240101000006', 'BNFNAM', '南京示范电子有限公司'),
  ('LC20240101000006', 'BNFACC', '250915678950001'),
  ('LC20240101000006', 'EPTTIM', '00'),
  ('LC20240101000006', 'ATHFLG', 'N'),
  ('LC20240101000006', 'BNFBNK', '示范银行'),
  ('LC20240101000006', 'GDS', '机械设备一批'),
  ('LC20240101000006', 'EPTDAT', strftime('%Y%m%d', 'now', 'localtime', '+1 days')),
  ('LC20240101000006', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+61 days'));

INSERT INTO flow_step(reqnbr, seq, oprdat, oprlgn, action, reqsts, rtnflg, remark) VALUES
  ('LC20240101000001', 1, strftime('%Y%m%d', 'now', 'localtime', '-5 days'), 'demo', '经办', 'AUT', '', ''),
  ('LC20240101000002', 1, strftime('%Y%m%d', 'now', 'localtime', '-4 days'), 'demo', '经办', 'AUT', '', ''),
  ('LC20240101000003', 1, strftime('%Y%m%d', 'now', 'localtime', '-3 days'), 'clerk', '经办', 'AUT', '', ''),
  ('LC20240101000004', 1, strftime('%Y%m%d', 'now', 'localtime', '-2 days'), 'demo', '经办', 'AUT', '', ''),
  ('LC20240101000005', 1, strftime('%Y%m%d', 'now', 'localtime', '-1 days'), 'demo', '经办', 'AUT', '', ''),
  ('LC20240101000006', 1, strftime('%Y%m%d', 'now', 'localtime', '-10 days'), 'demo', '经办', 'AUT', '', ''),
  ('LC20240101000006', 2, strftime('%Y%m%d', 'now', 'localtime', '-9 days'), 'demo', '审批同意', 'BNK', '', '同意开证');

INSERT OR REPLACE INTO bank_setting(name, value) VALUES ('COUNTER:REQNBR', '100');
