-- The bank holds a margin for KVRLC0001 that does not read as an amount (letters "O" for zeros).
INSERT OR REPLACE INTO application_field(reqnbr, key, value)
  VALUES ('LC20240101000001', 'MGLAMT', '12,5OO.00');
