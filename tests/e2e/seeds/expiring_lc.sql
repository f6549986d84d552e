-- The L/C issued for KVRLC0022 expires twelve days from the bank's today.
INSERT OR REPLACE INTO application_field(reqnbr, key, value)
  VALUES ('LC20240101000022', 'EPRDAT', strftime('%Y%m%d', 'now', 'localtime', '+12 days'));
