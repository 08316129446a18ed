<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>CParamSetUpWidget</name>
    <message>
        <source>Param SetUp</source>
        <translation>參數設定</translation>
    </message>
    <message>
        <source>Show MapGrid</source>
        <translation>顯示地圖網格</translation>
    </message>
    <message>
        <source>Show MapPath</source>
        <translation>顯示地圖路徑</translation>
    </message>
    <message>
        <source>Enable Simpleness</source>
        <translation>啟用簡潔模式</translation>
    </message>
</context>
<context>
    <name>CWaitSplashWidget</name>
    <message>
        <source>WaitSplashWidget</source>
        <translation>請稍候</translation>
    </message>
</context>
<context>
    <name>Tovrel::CApplication</name>
    <message>
        <source>Tovrel Player</source>
        <translation>Tovrel 回放程式</translation>
    </message>
    <message>
        <source>Display resolution less than %1,are you sure to start the program?</source>
        <translation>螢幕解析度低於%1，確定要啟動程式嗎？</translation>
    </message>
</context>
<context>
    <name>Tovrel::CDbModule</name>
    <message>
        <source>Reading the recording took too long; it may be damaged.</source>
        <translation>讀取錄製檔案耗時過長，檔案可能已損壞。</translation>
    </message>
    <message>
        <source>Another program is writing the recording. Open it once the writing has ended.</source>
        <translation>另一個程式正在寫入該錄製檔案。請在寫入結束後再開啟。</translation>
    </message>
    <message>
        <source>Reading interval fail.</source>
        <translation>讀取時間間隔失敗。</translation>
    </message>
    <message>
        <source>Reading seq fail.</source>
        <translation>讀取序號失敗。</translation>
    </message>
    <message>
        <source>No Map data or Reading Map data Error.</source>
        <translation>沒有地圖資料或讀取地圖資料發生錯誤。</translation>
    </message>
    <message>
        <source>No robot status data or Reading robot status data Error.</source>
        <translation>沒有機器人狀態資料或讀取機器人狀態資料發生錯誤。</translation>
    </message>
    <message>
        <source>Not enough room in the temporary folder %1: the recording needs a copy of %2 MB.</source>
        <translation>暫存資料夾%1空間不足：錄製檔案需要一個%2 MB的副本。</translation>
    </message>
    <message>
        <source>A copy of the recording cannot be made in the temporary folder %1: %2.</source>
        <translation>無法在暫存資料夾%1中建立錄製檔案的副本：%2。</translation>
    </message>
    <message>
        <source>The copy of the recording in the temporary folder %1 cannot be read.</source>
        <translation>暫存資料夾%1中的錄製檔案副本無法讀取。</translation>
    </message>
    <message>
        <source>The recording is not opened: %1.</source>
        <translation>錄製檔案未開啟：%1。</translation>
    </message>
    <message>
        <source>The table %1 is left out: it would take more memory than a recording may (%2 MB).</source>
        <translation>已略過資料表%1：所需記憶體超過一個錄製檔案的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The table %1 is left out: it holds more than %2 rows.</source>
        <translation>已略過資料表%1：超過%2列。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: reading its content would take more memory than a recording may (%1 MB).</source>
        <translation>無法繪製錄製檔案的地圖：讀取其內容所需記憶體超過一個錄製檔案的上限（%1 MB）。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: reading its content of %1 MB would take more memory than a recording may (%2 MB).</source>
        <translation>無法繪製錄製檔案的地圖：讀取其%1 MB的內容所需記憶體超過一個錄製檔案的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its map record would take more memory than a recording may (%1 MB).</source>
        <translation>無法繪製錄製檔案的地圖：其地圖記錄所需記憶體超過一個錄製檔案的上限（%1 MB）。</translation>
    </message>
    <message>
        <source>Only the first %1 bytes of the map&apos;s %2 are kept.</source>
        <translation>地圖的%2只保留了前%1個位元組。</translation>
    </message>
    <message>
        <source>Left out of the map record, each longer than %1 MB where it cannot be cut: %2.</source>
        <translation>地圖記錄中以下各項已略過，每項皆超過%1 MB且無法截斷：%2。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: it has no rows or columns.</source>
        <translation>無法繪製錄製檔案的地圖：地圖沒有列或欄。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its left-bottom cell (%1, %2) lies outside -500..500.</source>
        <translation>無法繪製錄製檔案的地圖：左下角儲存格(%1, %2)超出-500..500。</translation>
    </message>
    <message>
        <source>The map of the recording cannot be drawn: its %1 x %2 cells are more than %3.</source>
        <translation>無法繪製錄製檔案的地圖：%1 x %2個儲存格超過%3個。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it would take more memory than a recording may (%2 MB).</source>
        <translation>已略過清單%1：所需記憶體超過一個錄製檔案的上限（%2 MB）。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it holds more than %2 entries, more than its map has cells.</source>
        <translation>已略過清單%1：超過%2項，多於其地圖的儲存格數。</translation>
    </message>
    <message>
        <source>The list %1 keeps only the first %2 bytes of each of its texts.</source>
        <translation>清單%1的每個文字只保留了前%2個位元組。</translation>
    </message>
    <message>
        <source>The list %1 is left out: it is longer than %2 MB.</source>
        <translation>已略過清單%1：其長度超過%2 MB。</translation>
    </message>
    <message>
        <source>Opening the recording was cancelled.</source>
        <translation>已取消開啟錄製檔案。</translation>
    </message>
    <message>
        <source>Open failed!</source>
        <translation>開啟失敗！</translation>
    </message>
    <message>
        <source>The map cannot be drawn: it would take more memory than a recording may (%1 MB).</source>
        <translation type="vanished">無法繪製地圖：所需記憶體超過一個錄製檔案的上限（%1 MB）。</translation>
    </message>
</context>
<context>
    <name>Tovrel::CElementControl</name>
    <message>
        <source>task finished</source>
        <translation>任務完成</translation>
    </message>
    <message>
        <source>task execute</source>
        <translation>任務執行</translation>
    </message>
    <message>
        <source>task unusal</source>
        <translation>任務異常</translation>
    </message>
    <message>
        <source>task idle</source>
        <translation>任務閒置</translation>
    </message>
    <message>
        <source>robot stop</source>
        <translation>機器人停止</translation>
    </message>
    <message>
        <source>up and down pod</source>
        <translation>升降貨架</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>arc go</source>
        <translation>弧線行走</translation>
    </message>
    <message>
        <source>full charing</source>
        <translation>已充滿</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>pod identified</source>
        <translation>貨架已識別</translation>
    </message>
    <message>
        <source>pod offset large</source>
        <translation>貨架偏移過大</translation>
    </message>
    <message>
        <source>motion err</source>
        <translation>運動錯誤</translation>
    </message>
    <message>
        <source>pod mismatch</source>
        <translation>貨架不符</translation>
    </message>
    <message>
        <source>lift err</source>
        <translation>頂升錯誤</translation>
    </message>
    <message>
        <source>charge status err</source>
        <translation>充電狀態錯誤</translation>
    </message>
    <message>
        <source>charge err</source>
        <translation>充電錯誤</translation>
    </message>
    <message>
        <source>charging comm err</source>
        <translation>充電通訊錯誤</translation>
    </message>
    <message>
        <source>charging direction err</source>
        <translation>充電方向錯誤</translation>
    </message>
    <message>
        <source>zor cmd err</source>
        <translation>ZOR指令錯誤</translation>
    </message>
    <message>
        <source>lift pod err</source>
        <translation>頂升貨架錯誤</translation>
    </message>
    <message>
        <source>pod lost</source>
        <translation>貨架遺失</translation>
    </message>
    <message>
        <source>lift pod offset large</source>
        <translation>頂升貨架偏移過大</translation>
    </message>
    <message>
        <source>lift pod not in lock area</source>
        <translation>頂升貨架不在鎖定區</translation>
    </message>
    <message>
        <source>lift pod not allow improve</source>
        <translation>頂升貨架不允許校正</translation>
    </message>
    <message>
        <source>pod offset beyond improve</source>
        <translation>貨架偏移超出校正範圍</translation>
    </message>
    <message>
        <source>lift battery low</source>
        <translation>電量低無法頂升</translation>
    </message>
    <message>
        <source>retreat charge err</source>
        <translation>退出充電錯誤</translation>
    </message>
    <message>
        <source>monition err lift</source>
        <translation>頂升監控錯誤</translation>
    </message>
    <message>
        <source>lock area fail</source>
        <translation>鎖定區域失敗</translation>
    </message>
    <message>
        <source>charge connect err</source>
        <translation>充電連接錯誤</translation>
    </message>
    <message>
        <source>rotate lock temp fail</source>
        <translation>旋轉鎖定暫時失敗</translation>
    </message>
    <message>
        <source>switch code err</source>
        <translation>切換碼錯誤</translation>
    </message>
    <message>
        <source>tray running</source>
        <translation>托盤運轉中</translation>
    </message>
    <message>
        <source>tray num 0</source>
        <translation>托盤數為0</translation>
    </message>
    <message>
        <source>tray num dismatch</source>
        <translation>托盤數不符</translation>
    </message>
    <message>
        <source>tray up timeout</source>
        <translation>托盤上升逾時</translation>
    </message>
    <message>
        <source>tray down timeout</source>
        <translation>托盤下降逾時</translation>
    </message>
    <message>
        <source>roll running</source>
        <translation>滾筒運轉中</translation>
    </message>
    <message>
        <source>Obstacle</source>
        <translation>避障</translation>
    </message>
    <message>
        <source>obstacle end</source>
        <translation>避障結束</translation>
    </message>
    <message>
        <source>lift up move</source>
        <translation>頂升移動</translation>
    </message>
    <message>
        <source>not axial move</source>
        <translation>非軸向移動</translation>
    </message>
    <message>
        <source>not autochihonous lift</source>
        <translation>非自主頂升</translation>
    </message>
    <message>
        <source>diagonal get pod</source>
        <translation>斜向取貨架</translation>
    </message>
    <message>
        <source>cruve num err</source>
        <translation>曲線數錯誤</translation>
    </message>
    <message>
        <source>cannot rotate under pod</source>
        <translation>貨架下不可旋轉</translation>
    </message>
    <message>
        <source>no rotate</source>
        <translation>不可旋轉</translation>
    </message>
    <message>
        <source>self checking</source>
        <translation>自我檢測中</translation>
    </message>
    <message>
        <source>self check failed</source>
        <translation>自我檢測失敗</translation>
    </message>
    <message>
        <source>power status start</source>
        <translation>電源狀態開始</translation>
    </message>
    <message>
        <source>standby move</source>
        <translation>待機模式</translation>
    </message>
    <message>
        <source>low power move</source>
        <translation>低電量模式</translation>
    </message>
    <message>
        <source>nomal sleep move</source>
        <translation>正常休眠模式</translation>
    </message>
    <message>
        <source>exception sleep move</source>
        <translation>異常休眠模式</translation>
    </message>
    <message>
        <source>battery level too low</source>
        <translation>電量過低</translation>
    </message>
    <message>
        <source>robot move</source>
        <translation>機器人移動</translation>
    </message>
    <message>
        <source>strat charge</source>
        <translation>開始充電</translation>
    </message>
    <message>
        <source>stop charge</source>
        <translation>停止充電</translation>
    </message>
    <message>
        <source>retreat</source>
        <translation>後退</translation>
    </message>
    <message>
        <source>lift up</source>
        <translation>頂升</translation>
    </message>
    <message>
        <source>rotate pod</source>
        <translation>旋轉貨架</translation>
    </message>
    <message>
        <source>put down</source>
        <translation>放下</translation>
    </message>
    <message>
        <source>ele lift up</source>
        <translation>電梯頂升</translation>
    </message>
    <message>
        <source>ele put down</source>
        <translation>電梯放下</translation>
    </message>
    <message>
        <source>standing wait</source>
        <translation>原地等待</translation>
    </message>
    <message>
        <source>roll</source>
        <translation>滾筒</translation>
    </message>
    <message>
        <source>IO control</source>
        <translation>IO控制</translation>
    </message>
    <message>
        <source>detect pod</source>
        <translation>偵測貨架</translation>
    </message>
    <message>
        <source>slef check</source>
        <translation>自我檢測</translation>
    </message>
    <message>
        <source>req passport</source>
        <translation>申請通行證</translation>
    </message>
    <message>
        <source>lock area</source>
        <translation>鎖定區域</translation>
    </message>
    <message>
        <source>main control</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>motion control</source>
        <translation>運動控制</translation>
    </message>
    <message>
        <source>energy</source>
        <translation>能源</translation>
    </message>
    <message>
        <source>navagation senser</source>
        <translation>導航感測器</translation>
    </message>
    <message>
        <source>navigation lib</source>
        <translation>導航函式庫</translation>
    </message>
    <message>
        <source>sucure senser</source>
        <translation>安全感測器</translation>
    </message>
    <message>
        <source>tray err</source>
        <translation>托盤錯誤</translation>
    </message>
    <message>
        <source>maintenance</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>energy maintenance</source>
        <translation>電池維護</translation>
    </message>
    <message>
        <source>charge no allow</source>
        <translation>禁止充電</translation>
    </message>
    <message>
        <source>cago exist</source>
        <translation>有貨</translation>
    </message>
    <message>
        <source>tray board not online</source>
        <translation>托盤板離線</translation>
    </message>
    <message>
        <source>cargo sensor err</source>
        <translation>貨物感測器錯誤</translation>
    </message>
    <message>
        <source>cargo board not online</source>
        <translation>貨物板離線</translation>
    </message>
    <message>
        <source>line laser calib err</source>
        <translation>線雷射校正錯誤</translation>
    </message>
    <message>
        <source>Unkown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>nomarl</source>
        <translation>正常</translation>
    </message>
</context>
<context>
    <name>Tovrel::CLoadWaitDialog</name>
    <message>
        <source>Cancelling...</source>
        <translation>正在取消...</translation>
    </message>
</context>
<context>
    <name>Tovrel::CMainWindow</name>
    <message>
        <source>Show Play Time:</source>
        <translation>顯示播放時間：</translation>
    </message>
    <message>
        <source>Live Data</source>
        <translation>即時資料</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>設備</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>開啟檔案</translation>
    </message>
    <message>
        <source>Normal Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Pause Play</source>
        <translation>暫停播放</translation>
    </message>
    <message>
        <source>Last Play</source>
        <translation>上一個</translation>
    </message>
    <message>
        <source>Next Play</source>
        <translation>下一個</translation>
    </message>
    <message>
        <source>Exit Play</source>
        <translation>結束播放</translation>
    </message>
    <message>
        <source>Broadcast Play</source>
        <translation>正向播放</translation>
    </message>
    <message>
        <source>Back Play</source>
        <translation>倒轉播放</translation>
    </message>
    <message>
        <source>Param SetUp</source>
        <translation>參數設定</translation>
    </message>
    <message>
        <source>Device Details</source>
        <translation>設備詳情</translation>
    </message>
    <message>
        <source>File Detail</source>
        <translation>檔案詳情</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>設備狀態</translation>
    </message>
    <message>
        <source>Energy Status</source>
        <translation>電量狀態</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>設備名稱</translation>
    </message>
    <message>
        <source>Device IP</source>
        <translation>設備IP</translation>
    </message>
    <message>
        <source>PlayFileList</source>
        <translation>播放檔案清單</translation>
    </message>
    <message>
        <source>Add File</source>
        <translation>新增檔案</translation>
    </message>
    <message>
        <source>Del File</source>
        <translation>刪除檔案</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Are you sure close the client?</source>
        <translation>確定關閉用戶端嗎？</translation>
    </message>
    <message>
        <source>Please open the play file first.</source>
        <translation>請先開啟回放檔案。</translation>
    </message>
    <message>
        <source>Create Play Robot Date Thread timer fail.</source>
        <translation>建立回放機器人資料執行緒計時器失敗。</translation>
    </message>
    <message>
        <source>Do not open the play file or no start play.</source>
        <translation>未開啟回放檔案或未開始播放。</translation>
    </message>
    <message>
        <source>The play files are being opened...</source>
        <translation>正在開啟回放檔案...</translation>
    </message>
    <message>
        <source>Not every shelf, space, hole and point of the map is shown: marking them would take more memory than a recording may.</source>
        <translation>地圖上的貨架、儲位、格口和點位未全部顯示：標記它們所需記憶體超過一個錄製檔案的上限。</translation>
    </message>
    <message>
        <source>Text Files(*.rcd)</source>
        <translation>錄製檔案(*.rcd)</translation>
    </message>
    <message>
        <source>There is no file.</source>
        <translation>沒有檔案。</translation>
    </message>
    <message>
        <source>There is no last file.</source>
        <translation>沒有上一個檔案。</translation>
    </message>
    <message>
        <source>There is no next file.</source>
        <translation>沒有下一個檔案。</translation>
    </message>
    <message>
        <source>Can&apos;t find the car.</source>
        <translation>找不到該車。</translation>
    </message>
    <message>
        <source>the client is being exitted,Please waitting...</source>
        <translation>用戶端正在結束，請稍候...</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>設備編號</translation>
    </message>
    <message>
        <source>CoordinateX</source>
        <translation>X座標</translation>
    </message>
    <message>
        <source>CoordinateY</source>
        <translation>Y座標</translation>
    </message>
    <message>
        <source>Run Status</source>
        <translation>運行狀態</translation>
    </message>
    <message>
        <source>Extra Status</source>
        <translation>附加狀態</translation>
    </message>
    <message>
        <source>TargetTaskType</source>
        <translation>目標任務類型</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>OrderNumber</source>
        <translation>訂單編號</translation>
    </message>
    <message>
        <source>Rack Direction</source>
        <translation>貨架方向</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>電量</translation>
    </message>
    <message>
        <source>TargetX</source>
        <translation>目標X</translation>
    </message>
    <message>
        <source>TargetY</source>
        <translation>目標Y</translation>
    </message>
    <message>
        <source>Battery Temperature</source>
        <translation>電池溫度</translation>
    </message>
    <message>
        <source>TaskId</source>
        <translation>任務ID</translation>
    </message>
    <message>
        <source>Rack No</source>
        <translation>貨架編號</translation>
    </message>
    <message>
        <source>Rack Weight</source>
        <translation>貨架重量</translation>
    </message>
    <message>
        <source>RobotStatus</source>
        <translation>機器人狀態</translation>
    </message>
    <message>
        <source>Played File Names</source>
        <translation>已播放檔案名稱</translation>
    </message>
    <message>
        <source>Played File Path</source>
        <translation>已播放檔案路徑</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>線上</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>離線</translation>
    </message>
    <message>
        <source>Abnormal</source>
        <translation>異常</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>剔除</translation>
    </message>
    <message>
        <source>Maintain</source>
        <translation>維護</translation>
    </message>
    <message>
        <source>NO Battet UP</source>
        <translation>無電池回報</translation>
    </message>
</context>
<context>
    <name>Tovrel::CWindowTitle</name>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Restore Down</source>
        <translation>還原</translation>
    </message>
</context>
</TS>
