# Writes the registration file of an installed plug-in folder. Paths are
# relative to the registration file's own folder.
file(WRITE ${OUT} "name        ${NAME}\nstartup     dll\nexec_file   ${EXEC}\ntext_dir    text\nallow_stop  TRUE\nend\n")
