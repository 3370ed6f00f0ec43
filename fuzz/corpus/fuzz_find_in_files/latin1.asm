LINK; café
lÄ±nk link
