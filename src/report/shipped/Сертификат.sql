select * from F63V
where ID=:ID
ORDER BY PRI_DATE,NAMEINF
