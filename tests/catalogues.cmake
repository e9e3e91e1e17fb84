# Tests of the reading catalogues: every entry's structure, length and spelling
# and the five routines on a string-backed panel; and the calculate command
# filling the window's five reading panels.
vurizazo_test(tst_catalogues LIBS vurizazo_catalogues)
vurizazo_test(tst_calculate_panels LIBS vurizazo_ui)
