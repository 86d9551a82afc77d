select * from F63V
where ID=:ID
ORDER BY NAMEINF,COD
